/*
 * Turns plain labels into translated ones by adding the language component, with the label's
 * English text as the key. The tree walk decides which labels are words by looking their text up
 * in the keys of the reference language file, loaded on first use and kept with the engine. Texts
 * set at run time, and the reading direction, are asked of the language manager directly.
 */
#include "menus/localise.h"

#include <filesystem>
#include <set>

#include "menus/Langauge_Changer_UI_Text.h"
#include "persistence/Language_Changer_Manager.h"
#include "platform/app/services.h"
#include "platform/text/xml_reader.h"
#include "platform/ui/text.h"

namespace rf {
namespace {

// The keys of the reference language file, read once per engine.
struct ReferenceKeys {
  std::string loaded_from;
  std::set<std::string, std::less<>> keys;
};

const std::set<std::string, std::less<>>& reference_keys(Engine& engine) {
  ReferenceKeys& r = engine.own<ReferenceKeys>();
  const auto files = Language_Changer_Manager::default_language_files();
  const std::string path = (std::filesystem::path(assets_root()) / files.at(1)).string();
  // The path is remembered before loading, so a file that fails to load leaves the set empty and
  // is not tried again until the path changes.
  if (path != r.loaded_from) {
    r.loaded_from = path;
    r.keys.clear();
    text::XmlDocument doc = text::XmlDocument::load_file(path);
    if (doc.ok())
      for (const text::XmlElement& e : doc.root().children())
        if (e.has_attribute("key")) r.keys.emplace(e.attribute("key"));
  }
  return r.keys;
}

}  // namespace

void localise(ui::Text* label) {
  if (!label || label->object().get<Langauge_Changer_UI_Text>()) return;
  label->object().add<Langauge_Changer_UI_Text>();
}

void localise(ui::Text* label, std::string_view key) {
  if (!label) return;
  if (auto* t = label->object().get<Langauge_Changer_UI_Text>()) {
    // A label that is already translatable needs its stored key replaced as well as its visible
    // text.
    t->temp = std::string(key);
    t->save_orignal_word = true;
    label->set_text(tr(label->engine(), key));
    return;
  }
  // The text goes in first because the label's current text becomes its key.
  label->set_text(std::string(key));
  localise(label);
}

bool is_language_key(Engine& engine, std::string_view text) { return reference_keys(engine).count(text) != 0; }

int localise_tree(GameObject& root) {
  int n = 0;
  for (ui::Text* t : root.get_all_in_children<ui::Text>(true))
    if (!t->object().get<Langauge_Changer_UI_Text>() && is_language_key(root.engine(), t->text)) {
      localise(t);
      ++n;
    }
  return n;
}

std::string tr(Engine& engine, std::string_view key) {
  if (Language_Changer_Manager* m = Language_Changer_Manager::get(engine)) return m->GetText(std::string(key));
  return std::string(key);
}

bool reads_right_to_left(Engine& engine) {
  const Language_Changer_Manager* m = Language_Changer_Manager::get(engine);
  return m && m->Current_Language_Number == Language_Changer_Manager::arabic_language;
}

}  // namespace rf
