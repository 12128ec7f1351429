// The wandering of an animal drawn as a skeletal animation: its animations sorted by growth
// stage, and runs of standing (3 to 7 s) or walking to a random point of an ellipse around
// its parent's origin, facing its way and drawn in front when lower on screen.
//
// The animal's node keeps two named values: "stateName" (`AnimalStates`, stage → names of
// the stage's animations) and "lastAnimateName" (the name last started).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/SkeletonAnimation.h"

namespace fw::tools {

// Stage 1, 2, 3 … → animation names. A name's first letter is its stage ("a" 1, "b" 2 …),
// its second character "2" marks a walk, anything else standing.
using AnimalStates = std::map<int, std::vector<std::string>>;

// Sorts the animations named in the skeleton's data file by stage into the node's
// "stateName"; a file that cannot be read or is no JSON leaves the lists empty.
void getSkeletonAllStateName(eng::SkeletonAnimation& animal, const std::string& jsonPath);

// Starts the wandering for growth stage `state`. Stage 1 only loops "a1". A stage without
// animations does nothing. Stopping the node's actions ends the wandering.
void playAnimalAction(int xRadius, int yRadius, const eng::SkeletonAnimationPtr& animal, int state);

}  // namespace fw::tools
