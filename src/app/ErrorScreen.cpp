/*
 * Shows a start-up failure in a window by building a small scene from the JSON text below, in a
 * world of its own and without a Game object. ShowErrorScreen registers the component types,
 * builds the scene, fills its Message text with the output of WrapLines and then hands the world
 * to the window loop. A standard exception on the way becomes a logged warning and a false result
 * instead of reaching the caller.
 */
#include "app/ErrorScreen.h"

#include <exception>
#include <sstream>

#include "app/Game.h"
#include "platform/data/AssetCache.h"
#include "platform/data/Json.h"
#include "platform/data/SceneBuilder.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/World.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiServices.h"

namespace {

// A light panel over the dark default view: the title, the message (its
// text is set in code) and how to close the window.
constexpr const char* kScreen = R"({"objects": [{"name": "Error Screen", "components": [{"type": "Canvas"}],
  "children": [
    {"name": "Panel", "components": [
      {"type": "RectTransform", "fields": {"_anchorMin": [0.5, 0.5], "_anchorMax": [0.5, 0.5], "_pivot": [0.5, 0.5],
                                            "_anchoredPosition": [0, 0], "_sizeDelta": [1000, 900]}},
      {"type": "Image", "fields": {"_color": [0.96, 0.96, 0.92, 1]}}],
     "children": [
      {"name": "Title", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [0, 1], "_anchorMax": [1, 1], "_pivot": [0.5, 1],
                                              "_anchoredPosition": [0, -40], "_sizeDelta": [-80, 90]}},
        {"type": "Text", "fields": {"_text": "Army Base cannot start", "_fontSize": 64,
                                     "_color": [0.62, 0.12, 0.1, 1], "_alignment": 4}}]},
      {"name": "Message", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 1], "_pivot": [0.5, 0.5],
                                              "_anchoredPosition": [0, 0], "_sizeDelta": [-80, -300]}},
        {"type": "Text", "fields": {"_fontSize": 36, "_color": [0.08, 0.08, 0.1, 1], "_alignment": 0}}]},
      {"name": "Close", "components": [
        {"type": "RectTransform", "fields": {"_anchorMin": [0, 0], "_anchorMax": [1, 0], "_pivot": [0.5, 0],
                                              "_anchoredPosition": [0, 40], "_sizeDelta": [-80, 60]}},
        {"type": "Text", "fields": {"_text": "Press Escape or close the window.", "_fontSize": 32,
                                     "_color": [0.3, 0.3, 0.32, 1], "_alignment": 4}}]}]}]}]})";

}  // namespace

// Greedy wrap: a word joins the current line while line, space and word fit in width. With width
// 7, "one two three" gives "one two" (3 + 1 + 3 = 7 still fits) and then "three". Extraction with
// >> splits at any whitespace, so line breaks in the text count as spaces, and empty text gives an
// empty string. Width counts bytes, not displayed characters.
std::string WrapLines(const std::string& text, std::size_t width) {
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        // The check for an empty line keeps a word longer than width from pushing out a blank line
        // before it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The last line is still held in line here and gets no trailing newline.
    return out + line;
}

bool ShowErrorScreen(const std::string& message, const platform::WindowedOptions& options) {
    try {
        // The builder needs the types registered, and no Game may have done so yet; repeating the
        // registration is harmless.
        Game::RegisterAllTypes();
        platform::World world;
        platform::UiServices ui(world);
        platform::AssetCache assets(Game::DefaultAssetsFolder());  // the screen names no asset
        world.BeginBatch();
        platform::SceneBuilder builder(world, assets);
        builder.BuildScene(platform::Json::parse(kScreen), "error screen", nullptr);
        world.EndBatch();
        if (platform::GameObject* text = world.FindObject("Message"))
            text->GetComponent<platform::Text>()->SetText(WrapLines(message, 50));
        platform::RunWindowed(world, [&world](float dt) { world.Step(dt); }, options);
        // Locals are destroyed in reverse order, so without this call the objects would still
        // exist when assets and ui go.
        world.DestroyAll();
        return true;
    } catch (const std::exception& e) {
        platform::Log().warn("the message window could not be shown: {}", e.what());
        return false;
    }
}
