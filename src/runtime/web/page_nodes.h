#pragma once
// Lets the page ask where a node of the running scene is drawn, for tests that tap the real
// buttons in a browser as a player does: Module.doublaneNode('OnlineCanvas/LoginPanel/...')
// gives {found, shown, x, y, text, hit}: x and y in the page's CSS pixels, hit the path of
// the node a tap there reaches (see web/index.html).

namespace dl {

class Scene;
class Viewport;

class PageNodes {
public:
    // The scene the page asks about, and how its canvas maps to the page; nullptr: none.
    static void Attach(Scene* scene, const Viewport* viewport);
};

}  // namespace dl
