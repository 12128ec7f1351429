/*
 * Builds a scene sized to the director's visible area, with a centred anchor that is ignored when
 * positioning it.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace eng {

ScenePtr Scene::create(std::string name) {
    auto scene = std::make_shared<Scene>();
    scene->setName(std::move(name));
    scene->setContentSize(Director::getInstance()->getVisibleSize());
    scene->setIgnoreAnchorPointForPosition(true);
    scene->setAnchorPoint({0.5f, 0.5f});
    return scene;
}

}  // namespace eng
