#pragma once
// The licences and services the store computer sells, as authored in data/licences.json, and the
// page of cards built from them.
//
// licences.json: {"licences": [{"title", "level", "price"}, ...], "services": [{"title", "caption",
// "level", "price"}, ...]}. Licence n (from 1) is the n-th entry; it makes orderable every product of
// the catalogue and furniture piece whose "licence" is n. Service 1 brings the cashier candidates,
// service 2 opens the store expansion. "level" is the stored level (counted from 0) from which the
// card is offered; "price" is in cash. A negative level or price is logged and read as 0.

#include <string>
#include <vector>

#include "platform/object.h"

class StoreHandling;

namespace content {

inline constexpr const char* kLicencesFile = "licences.json";

struct LicenceDef {
    std::string title;
    std::string caption;
    int level = 0;
    int price = 0;
};

struct LicenceTable {
    std::vector<LicenceDef> licences;  // licence n is element n - 1
    std::vector<LicenceDef> services;  // service n is element n - 1
};

// Reads the table; a missing or damaged file gives an empty one (logged).
LicenceTable LoadLicences(const std::string& path);

// Builds the cards "Licence n" and "Service n" on `page` (each with "Title", "Caption", "Price",
// "Owned", "Lock" and the button "BuyButton") and gives `store` their levels, prices and cards.
// A licence the catalogue or the furniture names but the table lacks is logged.
void BuildLicencePage(engine::GameObject& page, StoreHandling& store, const LicenceTable& table);

}  // namespace content
