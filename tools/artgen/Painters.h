// The kinds of image the manifests can ask for, each painted by one function from the keys
// of its entry. Kinds are grouped by file: UiPainters (frames, buttons, bars, text),
// Icons (symbols, also drawn inside buttons), FarmPainters (crops, animals, buildings,
// grounds), CharacterPainter (the walking characters' frames) and EffectPainters (glows,
// masks, clouds).
#pragma once

#include <string>
#include <vector>

#include "Canvas.h"

namespace artgen {

using Painter = void (*)(Canvas&);

// The painter of a kind; nullptr for an unknown one.
Painter findPainter(const std::string& kind);
std::vector<std::string> painterKinds();

// ---- UiPainters.cpp
void paintPanel(Canvas& c);
void paintButton(Canvas& c);
void paintEntry(Canvas& c);
void paintTab(Canvas& c);
void paintClose(Canvas& c);
void paintBadge(Canvas& c);
void paintBar(Canvas& c);
void paintCheck(Canvas& c);
void paintRibbon(Canvas& c);
void paintCaption(Canvas& c);
void paintBubble(Canvas& c);
void paintAvatarFrame(Canvas& c);

// ---- Icons.cpp
void paintIcon(Canvas& c);

// ---- FarmPainters.cpp
void paintCrop(Canvas& c);
void paintAnimal(Canvas& c);
void paintBuilding(Canvas& c);
void paintLand(Canvas& c);
void paintScene(Canvas& c);
void paintFood(Canvas& c);
void paintDish(Canvas& c);

// ---- CharacterPainter.cpp
void paintCharacter(Canvas& c);

// ---- EffectPainters.cpp
void paintGlow(Canvas& c);
void paintShape(Canvas& c);
void paintCloud(Canvas& c);
void paintSplash(Canvas& c);

}  // namespace artgen
