#include "runtime/web/page_nodes.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/viewport.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace dl {

namespace {

Scene* attachedScene = nullptr;
const Viewport* attachedViewport = nullptr;

// The centre of a node's rect (else its position) on the canvas, as a tap there hits it.
Vec2 CanvasCentreOf(const Node& node) {
    if (!node.hasRect()) return Viewport::WorldToCanvas(node.position());
    const Rect r = node.LocalRect();
    const Vec2 centre{r.xMin + r.width / 2, r.yMin + r.height / 2};
    return Viewport::WorldToCanvas(node.WorldMatrix().Apply(centre));
}

// What a node shows of itself: an input field's content, or its text.
std::string TextOf(const Node& node) {
    if (const auto* field = node.Get<InputField>()) return field->text();
    if (const auto* text = node.Get<Text>()) return text->text;
    return {};
}

// The node's path from the root, as Describe takes it.
std::string PathOf(const Node* node) {
    std::string path;
    for (; node && node->parent(); node = node->parent())
        path = node->name() + (path.empty() ? "" : "/") + path;
    return path;
}

// A path from the root ("OnlineCanvas/LoginPanel/Content/LoginButton") or a lone name (the
// first node of that name).
nlohmann::json Describe(std::string_view path) {
    if (!attachedScene || !attachedViewport) return {{"found", false}};
    Node* node = path.find('/') == std::string_view::npos ? attachedScene->root().FindDeep(path)
                                                          : attachedScene->root().Find(path);
    if (!node) return {{"found", false}};
    const Vec2 at = attachedViewport->CanvasToScreen(CanvasCentreOf(*node));
    const Button* button = node->Get<Button>();
    return {{"found", true},
            {"button", button ? (button->interactable ? "interactable" : "idle") : ""},
            {"shown", node->activeInHierarchy()},
            {"x", at.x},
            {"y", at.y},
            {"text", TextOf(*node)},
            // What a tap at that point reaches: the node, one inside it, or what covers it.
            {"hit", PathOf(attachedScene->HitTest(attachedViewport->ScreenToWorld(at)))}};
}

}  // namespace

void PageNodes::Attach(Scene* scene, const Viewport* viewport) {
    attachedScene = scene;
    attachedViewport = viewport;
}

}  // namespace dl

// The page's question (Module.doublaneNode): JSON text, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* doublane_node(const char* path) {
    static std::string answer;
    answer = dl::Describe(path ? path : "")
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return answer.c_str();
}
