#!/usr/bin/env python3
# scripts/balance as a designer uses it: what it refuses before running anything, a tiny sweep of
# one-day runs and the CSVs and charts it writes, the same sweep run line by line from --plan and
# merged with --gather, two data folders side by side, and the summary's numbers on hand-made
# reports. The game is $STORE_BALANCE_GAME (the suite passes the one it built).
# Usage: tests/scripts/balance_test.py [TestClass ...]

import csv
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BALANCE = os.path.join(ROOT, "scripts", "balance")
GAME = os.environ.get("STORE_BALANCE_GAME", os.path.join(ROOT, "build", "cornershop"))
DATA = os.path.join(ROOT, "data")
DAY_TABLE = ["day", "spent", "sales", "profit", "served", "leftWithoutBuying", "leftTooExpensive",
             "leftNothingOnShelf", "leftWaitedTooLong", "level", "cash"]
SUMMED = ["cash", "level", "served", "leftWithoutBuying", "leftTooExpensive",
          "leftNothingOnShelf", "leftWaitedTooLong"]
SUMMARY = ["data", "day", "runs"] + [f"{c}_{s}" for c in SUMMED for s in ("median", "p10", "p90")]
CHARTS = ["cash.png", "level.png", "served.png"]


def balance(*args, cwd=None, game=True):
    argv = [BALANCE] + (["--game", GAME] if game else []) + list(args)
    return subprocess.run(argv, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=600)


def read_csv(path):
    with open(path, newline="") as f:
        return list(csv.reader(f))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def copy_of_data(where, name, change=None):
    folder = os.path.join(where, name)
    shutil.copytree(DATA, folder)
    if change:
        change(folder)
    return folder


def edit_catalogue(edit):
    def change(folder):
        path = os.path.join(folder, "catalogue.json")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(edit(text))
    return change


def dearer_milk(text):
    doc = json.loads(text)
    for product in doc["products"]:
        if product["name"] == "Morning Milk":
            product["sellingPrice"] = round(product["sellingPrice"] + 0.5, 2)
    return json.dumps(doc, indent=2)


class Scratch(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="balance-test-")
        self.addCleanup(shutil.rmtree, self.tmp, True)


class BalanceRefusesTest(Scratch):
    def test_bad_input_is_refused_with_a_message_before_any_run(self):
        afile = os.path.join(self.tmp, "afile")
        open(afile, "w").close()
        broken = copy_of_data(self.tmp, "broken", edit_catalogue(lambda t: t[: len(t) // 2]))
        typo = copy_of_data(self.tmp, "typo", edit_catalogue(lambda t: t.replace('"marketPrice"', '"marketPrise"', 1)))
        empty = os.path.join(self.tmp, "no-reports")
        os.mkdir(empty)
        cases = [
            # (arguments, exit code, what the message says)
            (["--seeds", "1-x"], 2, '"1-x" is not a seed or a range of seeds'),
            (["--seeds", "5-2"], 2, "the range 5-2 ends before it begins"),
            (["--seeds", ""], 2, "no seeds"),
            (["--seeds", "-3"], 2, '"-3" is not a seed or a range of seeds'),
            (["--seeds", "1,,2"], 2, '"" is not a seed'),
            (["--seeds", "18446744073709551616"], 2, "above the largest seed"),
            (["--plan", "--seeds", "x"], 2, '"x" is not a seed'),
            (["--days", "0"], 2, '--days "0": a whole number from 1 to 3650'),
            (["--days", "two"], 2, '--days "two": a whole number'),
            (["--jobs", "0"], 2, '--jobs "0": a whole number'),
            (["--data", os.path.join(self.tmp, "nowhere")], 3, "no such folder"),
            (["--data", DATA, broken], 3, "catalogue.json is not valid JSON"),
            (["--data", typo], 3, 'unknown member "marketPrise"'),
            (["--out", afile], 4, f'--out "{afile}": cannot write there'),
            (["--out", os.path.join(afile, "sub")], 4, "cannot write there"),
            (["--game", os.path.join(self.tmp, "no-game")], 5, "no such program"),
            (["--gather", empty], 2, "no whole reports"),
            (["--gather", os.path.join(self.tmp, "nowhere")], 2, "no such folder"),
        ]
        for n, (args, code, message) in enumerate(cases):
            with self.subTest(args=args):
                out = os.path.join(self.tmp, f"out-{n}")
                run = balance("--seeds", "1", "--days", "1", "--out", out, *args,
                              game="--game" not in args and "--gather" not in args)
                self.assertEqual(run.returncode, code, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertEqual(run.stdout, "", "a refused plan prints no line")
                self.assertFalse(os.path.exists(os.path.join(out, "reports")), "nothing was run")
                self.assertFalse(os.path.exists(os.path.join(out, "days.csv")))


class BalanceSweepTest(unittest.TestCase):
    """One tiny sweep (two seeds, one day), looked at from every side."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="balance-test-")
        cls.out = os.path.join(cls.tmp, "sweep")
        cls.sweep = balance("--seeds", "1-2", "--days", "1", "--jobs", "2", "--out", cls.out)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, True)

    def setUp(self):
        self.assertEqual(self.sweep.returncode, 0, self.sweep.stderr)

    def test_days_csv_has_a_row_per_data_folder_seed_and_day_with_the_day_tables_columns(self):
        rows = read_csv(os.path.join(self.out, "days.csv"))
        self.assertEqual(rows[0], ["data", "seed"] + DAY_TABLE)
        self.assertEqual([r[:3] for r in rows[1:]], [["data", "1", "1"], ["data", "2", "1"]])
        served = DAY_TABLE.index("served") + 2
        self.assertTrue(all(int(r[served]) > 0 for r in rows[1:]), rows)

    def test_summary_has_median_and_band_of_each_figure_per_day(self):
        days = read_csv(os.path.join(self.out, "days.csv"))
        rows = read_csv(os.path.join(self.out, "summary.csv"))
        self.assertEqual(rows[0], SUMMARY)
        self.assertEqual([r[:3] for r in rows[1:]], [["data", "1", "2"]])
        cash = [float(r[2 + DAY_TABLE.index("cash")]) for r in days[1:]]
        got = dict(zip(rows[0], rows[1]))
        self.assertAlmostEqual(float(got["cash_median"]), sum(cash) / 2, places=2)
        self.assertAlmostEqual(float(got["cash_p10"]), min(cash) + 0.1 * (max(cash) - min(cash)), places=2)
        self.assertAlmostEqual(float(got["cash_p90"]), min(cash) + 0.9 * (max(cash) - min(cash)), places=2)

    def test_cash_level_and_served_charts_are_drawn(self):
        for chart in CHARTS:
            with self.subTest(chart=chart):
                width, height = png_size(os.path.join(self.out, chart))
                self.assertGreater(width, 300)
                self.assertGreater(height, 200)

    def test_plan_lines_run_elsewhere_and_gathered_give_the_sweeps_tables(self):
        # Each seed's line is planned into its own folder, as two hosts would write them, and run
        # from another folder with an almost empty environment: the line needs nothing else.
        folders = []
        for seed in ("1", "2"):
            reports = os.path.join(self.tmp, f"host-{seed}")
            plan = balance("--plan", "--seeds", seed, "--days", "1", "--out", reports)
            self.assertEqual(plan.returncode, 0, plan.stderr)
            lines = plan.stdout.splitlines()
            self.assertEqual(len(lines), 1, plan.stdout)
            run = subprocess.run(["sh", "-c", lines[0]], cwd="/", env={"PATH": "/usr/bin:/bin"},
                                 capture_output=True, text=True, timeout=600)
            self.assertEqual(run.returncode, 0, run.stderr)
            folders.append(reports)
        merged = os.path.join(self.tmp, "merged")
        gather = balance("--gather", *folders, "--out", merged, game=False)
        self.assertEqual(gather.returncode, 0, gather.stderr)
        for table in ("days.csv", "summary.csv"):
            with self.subTest(table=table):
                self.assertEqual(read_csv(os.path.join(merged, table)), read_csv(os.path.join(self.out, table)))
        for chart in CHARTS:
            png_size(os.path.join(merged, chart))

    def test_plan_prints_one_line_per_data_folder_and_seed(self):
        copy = copy_of_data(self.tmp, "dear-milk", edit_catalogue(dearer_milk))
        reports = os.path.join(self.tmp, "planned")
        plan = balance("--plan", "--seeds", "3-5", "--days", "2", "--data", DATA, copy, "--out", reports)
        self.assertEqual(plan.returncode, 0, plan.stderr)
        lines = plan.stdout.splitlines()
        self.assertEqual(len(lines), 6)
        for label, seed, line in zip(["data"] * 3 + ["dear-milk"] * 3, [3, 4, 5] * 2, lines):
            self.assertIn(f"--seed {seed} ", line)
            self.assertIn("--days 2 ", line)
            self.assertIn(os.path.join(reports, f"{label}.seed-{seed}.json"), line)
        self.assertFalse(os.path.exists(reports), "a plan runs nothing")


class BalanceTwoDataFoldersTest(Scratch):
    def test_the_shipped_data_and_a_changed_copy_are_summed_up_side_by_side(self):
        copy = copy_of_data(self.tmp, "dear-milk", edit_catalogue(dearer_milk))
        out = os.path.join(self.tmp, "out")
        run = balance("--seeds", "1", "--days", "1", "--data", DATA, "--data", copy, "--out", out)
        self.assertEqual(run.returncode, 0, run.stderr)
        days = read_csv(os.path.join(out, "days.csv"))
        self.assertEqual([r[:3] for r in days[1:]], [["data", "1", "1"], ["dear-milk", "1", "1"]])
        summary = read_csv(os.path.join(out, "summary.csv"))
        self.assertEqual([r[:3] for r in summary[1:]], [["data", "1", "1"], ["dear-milk", "1", "1"]])
        for chart in CHARTS:
            png_size(os.path.join(out, chart))


class BalanceFailedRunTest(Scratch):
    def test_a_failed_run_fails_the_sweep_and_is_left_out_of_the_sums(self):
        # A game that cannot end seed 2's day, as the real one says when a day cannot end.
        game = os.path.join(self.tmp, "game")
        with open(game, "w") as f:
            f.write("#!/bin/sh\n"
                    'case " $* " in *" --seed 2 "*) echo "cornershop: day 1 could not be ended" >&2; exit 8;; esac\n'
                    f'exec "{GAME}" "$@"\n')
        os.chmod(game, 0o755)
        out = os.path.join(self.tmp, "out")
        run = subprocess.run([BALANCE, "--game", game, "--seeds", "1-2", "--days", "1", "--out", out],
                             stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        self.assertEqual(run.returncode, 1, run.stderr)
        self.assertIn("data seed 2 failed with exit code 8", run.stderr)
        self.assertIn("day 1 could not be ended", run.stderr)
        days = read_csv(os.path.join(out, "days.csv"))
        self.assertEqual([r[:3] for r in days[1:]], [["data", "1", "1"]])
        self.assertEqual(read_csv(os.path.join(out, "summary.csv"))[1][:3], ["data", "1", "1"])


class BalanceGatherTest(Scratch):
    """The summary's numbers, on reports written by hand."""

    def write_report(self, folder, label, seed, days, asked=None):
        os.makedirs(folder, exist_ok=True)
        base = os.path.join(folder, f"{label}.seed-{seed}")
        records = [dict(zip(DAY_TABLE, d)) for d in days]
        with open(base + ".json", "w") as f:
            json.dump({"seed": seed, "daysAsked": asked or len(days), "days": records}, f)
        with open(base + ".csv", "w") as f:
            f.write(",".join(DAY_TABLE) + "\n")
            for d in days:
                f.write(",".join(str(v) for v in d) + "\n")

    @staticmethod
    def day(n, cash, served=10, level=2):
        return [n, 0, 0, 0, served, 3, 1, 2, 0, level, cash]

    def test_median_and_10_90_band_per_day_over_the_seeds(self):
        reports = os.path.join(self.tmp, "reports")
        for seed, cash in enumerate([50, 10, 40, 20, 30], start=1):
            self.write_report(reports, "data", seed, [self.day(1, cash, served=seed), self.day(2, cash * 2)])
        # A run that did not end its days (it failed, or is still going) is left out.
        self.write_report(reports, "data", 9, [self.day(1, 1000)], asked=7)
        out = os.path.join(self.tmp, "out")
        run = balance("--gather", reports, "--out", out, game=False)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("left out 1 report", run.stderr)
        rows = [dict(zip(SUMMARY, r)) for r in read_csv(os.path.join(out, "summary.csv"))[1:]]
        cases = [
            # (day, column, median, 10th, 90th percentile)
            (1, "cash", "30", "14", "46"),
            (2, "cash", "60", "28", "92"),
            (1, "served", "3", "1.4", "4.6"),
            (1, "level", "2", "2", "2"),
            (1, "leftNothingOnShelf", "2", "2", "2"),
        ]
        for day, column, median, p10, p90 in cases:
            with self.subTest(day=day, column=column):
                row = rows[day - 1]
                self.assertEqual((row["day"], row["runs"]), (str(day), "5"))
                self.assertEqual((row[f"{column}_median"], row[f"{column}_p10"], row[f"{column}_p90"]),
                                 (median, p10, p90))
        self.assertEqual(len(read_csv(os.path.join(out, "days.csv"))), 1 + 5 * 2)

    def test_two_different_reports_of_one_seed_are_refused(self):
        self.write_report(os.path.join(self.tmp, "a"), "data", 1, [self.day(1, 10)])
        self.write_report(os.path.join(self.tmp, "b"), "data", 1, [self.day(1, 99)])
        run = balance("--gather", os.path.join(self.tmp, "a"), os.path.join(self.tmp, "b"),
                      "--out", os.path.join(self.tmp, "out"), game=False)
        self.assertEqual(run.returncode, 2)
        self.assertIn("two different reports of data seed 1", run.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
