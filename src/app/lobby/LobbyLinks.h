// What the lobby reads of the farm, the adverts and the device, in one place. The default
// links reach the running game object's managers; tests and hosts may replace any of them
// on the lobby frame before the lobby scene is built.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace fw {

class ViewBase;

struct LobbyLinks {
    // The farm's guide flag (kept with the farm save) and its clearing.
    std::function<bool()> isGuide;
    std::function<void()> clearGuide;
    // True when no place of the field, the pen or the pond is occupied.
    std::function<bool()> allLandEmpty;
    // Whether crop plot 1 to 6 holds a crop with more than a second left to grow.
    std::function<bool(int plot)> plotNeedsWater;
    // Whether some place of the animal pen holds an animal.
    std::function<bool()> penHasAnimal;
    // Sets the pen's and the pond's locks from the order level.
    std::function<void()> refreshLocks;
    // Whether the orders manager has a current order.
    std::function<bool()> hasCurrentOrder;
    // The image of a food of the food table, when it has one.
    std::function<std::optional<std::string>(int foodId)> foodImage;
    // Whether the advert role may still play a video today.
    std::function<bool(int role)> canWatchAds;
    // Whether the device has a network connection.
    std::function<bool()> hasInternet;

    // The links over the running frame.
    static LobbyLinks defaults();
};

}  // namespace fw
