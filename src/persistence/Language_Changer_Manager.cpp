#include "persistence/Language_Changer_Manager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "persistence/prefs_keys.h"
#include "platform/app/services.h"
#include "platform/core/log.h"
#include "platform/text/arabic_shaper.h"
#include "platform/text/xml_reader.h"

namespace rf {

std::vector<std::string> Language_Changer_Manager::default_language_files() {
  std::vector<std::string> files{""};
  for (std::size_t n = 1; n < language_codes.size(); ++n) files.push_back("lang/" + std::string(language_codes[n]) + ".xml");
  return files;
}

int Language_Changer_Manager::language_of_locale(std::string_view locale) {
  const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
  auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
  };
  for (std::size_t n = 1; n < language_codes.size(); ++n)
    if (same(code, language_codes[n])) return static_cast<int>(n);
  return 0;
}

int Language_Changer_Manager::shown_language(Engine& engine) {
  const prefs::Store& store = engine.player_prefs();
  if (keys::has(store, keys::language_selected.name)) return keys::get(store, keys::language_selected);
  return language_of_locale(engine.app().locale);
}

void Language_Changer_Manager::on_created() {
  Shared& s = shared(engine());
  if (s.instance.get() == this) return;  // set up early by ensure()
  if (s.objCreated && s.instance) {
    engine().destroy(&object());
    return;
  }
  s.instance = this;
  s.objCreated = true;
  if (!object().parent()) engine().keep_across_loads(&object());
  lang_dictionary.clear();
  key_text_dictionary.clear();
  load();
}

void Language_Changer_Manager::on_destroyed() {
  // Only the end of the run takes the instance away; the next run starts afresh.
  Shared& s = shared(engine());
  if (s.instance.get() == this || !s.instance) {
    s.instance.reset();
    s.objCreated = false;
  }
}

void Language_Changer_Manager::language_has_been_changed() { load(); }

void Language_Changer_Manager::load() {
  Current_Language_Number = shown_language(engine());
  lang_dictionary.clear();
  key_text_dictionary.clear();
  const int n = Current_Language_Number;
  if (n < 0 || n >= static_cast<int>(languageFiles.size()) || languageFiles[std::size_t(n)].empty()) {
    // 0 is a player who has not chosen a language yet: nothing to report.
    if (n != 0) log::problem("languages: no language file for language " + std::to_string(n));
    return;
  }
  const std::filesystem::path path = std::filesystem::path(assets_root()) / languageFiles[std::size_t(n)];
  text::XmlDocument doc = text::XmlDocument::load_file(path);
  if (!doc.ok()) return;  // the reader has logged why
  text::XmlElement root = doc.root();
  if (root.name() != "Language") {
    log::problem("languages: " + path.string() + " has no \"Language\" element");
    return;
  }
  if (auto id = root.attribute_int("ID"))
    lang_dictionary[static_cast<int>(*id)] = std::string(root.attribute("LANG"));
  else
    log::problem("languages: " + doc.where(root) + ": the \"ID\" attribute is not a whole number");
  // Each kind of problem is reported once, at its first place, with a count:
  // a file repeating a key a hundred thousand times must neither hold up the
  // start nor bury the log.
  struct Problem {
    int count = 0;
    std::string first;
  } keyless, repeated;
  for (const text::XmlElement& entry : root.children()) {
    if (!entry.has_attribute("key")) {
      if (keyless.count++ == 0) keyless.first = doc.where(entry) + ": an entry without a \"key\"";
      continue;
    }
    std::string key(entry.attribute("key"));
    if (!key_text_dictionary.emplace(key, entry.text()).second && repeated.count++ == 0)
      repeated.first = doc.where(entry) + ": key \"" + key + "\" appears twice";
  }
  for (const Problem* p : {&keyless, &repeated}) {
    if (p->count == 0) continue;
    std::string line = "languages: " + p->first;
    if (p->count > 1) line += " (" + std::to_string(p->count) + " such entries in the file, the first shown)";
    log::problem(line);
  }
}

std::string Language_Changer_Manager::GetText(const std::string& key) {
  Current_Language_Number = shown_language(engine());
  if (lang_dictionary.count(Current_Language_Number)) {
    auto it = key_text_dictionary.find(key);
    if (it != key_text_dictionary.end())
      return Current_Language_Number == arabic_language ? text::shape_arabic(it->second) : it->second;
  }
  return engine().app().development ? std::string("Undefined") : key;
}

Language_Changer_Manager& Language_Changer_Manager::ensure(Engine& e) {
  if (Language_Changer_Manager* m = get(e)) return *m;
  GameObject* o = e.create("Language_Changer_Manager");
  auto* m = o->add<Language_Changer_Manager>();
  if (!get(e)) {
    // Made inside a scene build: its creation waits for the build to close,
    // so it takes the instance here and loads at once.
    m->on_created();
  }
  return *m;
}

}  // namespace rf
