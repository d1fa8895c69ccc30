#pragma once
// The game's shared enumerations; their numbers are stored and sent in events, so they are fixed.

namespace enums {

enum class StoreState { open = 0, closed = 1 };

// Pay is never entered.
enum class CustomerState { Shoping = 0, Leave = 1, CheckOut = 2, Pay = 3 };

// Animation state of customers and cashiers.
enum class AnimState { Walk = 0, Pickup = 1, Look = 2, Expensive = 3, HandMoney = 4, Grin = 5 };

// What an interactable object is.
enum class Type {
    box = 0,
    Shelf = 1,
    desk = 2,
    board = 3,
    product = 4,
    money = 5,
    door = 6,
    Furniture = 7,
    PC = 8,
    Ads = 9
};

// A shelf's fullness.
enum class State { empty = 0, full = 1 };

enum class TimeOfDayGame { day = 0, night = 1 };

// The ad kinds (AdType, BannerAdTypes) are the ad controller's own (src/ads/AdController.h).

// The names of the values, as the state dump shows them.
const char* Name(Type t);
const char* Name(CustomerState s);

// The enumeration's value as its number (what events and stored keys carry).
template <class E>
constexpr int ToInt(E e) {
    return static_cast<int>(e);
}

}  // namespace enums
