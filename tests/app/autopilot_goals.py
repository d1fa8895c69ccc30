#!/usr/bin/env python3
"""How well the autopilot plays, from the reports of its runs:

    cornershop --headless --days 14 --autopilot --seed S --data-dir FRESH --report runS.json
    tests/app/autopilot_goals.py run1.json run2.json ...

prints, per run, the share of the visitors of days 7-14 who went home before an empty shelf
(visitors: served and every reason for leaving), the customers served on day 2 and on the last
day and their ratio, the cash at the end of days 3, 7 and the last, and the level; a run meets
the mark with at most 15% gone before an empty shelf, 1.5 times day 2's customers on the last
day and the cash rising from day 3 to day 7 to the last. Exit code 0 when every run meets it."""
import json, sys

def figures(path):
    r = json.load(open(path))
    days = {d["day"]: d for d in r["days"]}
    def visitors(d):
        return d["served"] + d.get("leftTooExpensive", 0) + d.get("leftNothingOnShelf", 0) + d.get("leftWaitedTooLong", 0)
    late = [days[k] for k in days if 7 <= k <= 14]
    v = sum(visitors(d) for d in late)
    e = sum(d.get("leftNothingOnShelf", 0) for d in late)
    last = max(days)
    g = lambda k, f: days[k][f] if k in days else float("nan")
    return {
        "seed": r.get("seed"), "emptyShare": e / v if v else float("nan"),
        "served2": g(2, "served"), "servedLast": g(last, "served"),
        "ratio": g(last, "served") / g(2, "served") if g(2, "served") else float("nan"),
        "cash3": g(3, "cash"), "cash7": g(7, "cash"), "cash14": g(last, "cash"), "last": last,
        "level": g(last, "level"),
    }

ok_all = True
print("| seed | empty 7-14 | served 2 | served last | ratio | cash 3 | cash 7 | cash last | level | mark |")
for p in sys.argv[1:]:
    f = figures(p)
    ok = f["emptyShare"] <= 0.15 and f["ratio"] >= 1.5 and f["cash3"] < f["cash7"] < f["cash14"]
    ok_all &= ok
    print("| %s | %.0f%% | %d | %d | %.2f | %.0f | %.0f | %.0f | %d | %s |" % (
        f["seed"], 100 * f["emptyShare"], f["served2"], f["servedLast"], f["ratio"],
        f["cash3"], f["cash7"], f["cash14"], f["level"], "met" if ok else "not met"))
sys.exit(0 if ok_all else 1)
