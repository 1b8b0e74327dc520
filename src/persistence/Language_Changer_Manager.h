// The game's one localisation manager: loads the language file of the
// selected language and answers text lookups. The first manager made on an
// engine becomes that engine's instance and is kept across scene loads; any
// later one destroys itself.
// Prefs: "language_selected".
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace rf {

class Language_Changer_Manager : public Component {
 public:
  /// The languages by number, as locale language codes (position 0 is none).
  static constexpr std::array<std::string_view, 6> language_codes = {"", "en", "es", "fr", "ru", "ar"};
  /// The language files by language number (paths under the assets folder; position 0 is none).
  static std::vector<std::string> default_language_files();
  /// The number whose texts are Arabic and come back shaped.
  static constexpr int arabic_language = 5;
  /// The number of the language a locale names ("ar_EG.UTF-8", "fr_FR@euro",
  /// "es"); 0 when it names none of ours ("C", "de_DE.UTF-8", "").
  static int language_of_locale(std::string_view locale);
  /// The language texts are shown in: "language_selected", or while the
  /// player has none stored, the system locale's (0 when it is none of ours).
  static int shown_language(Engine& engine);

  void on_created() override;
  void on_destroyed() override;

  /// Reloads the dictionaries after "language_selected" changed.
  void language_has_been_changed();
  /// The translation of `key` in the selected language; "Undefined" in development
  /// builds and the key itself otherwise when there is none.
  std::string GetText(const std::string& key);

  /// The manager of the engine's run, or null.
  static Language_Changer_Manager* get(Engine& e) { return shared(e).instance.get(); }
  /// The manager of the engine's run, made (and kept across loads) when there is none.
  static Language_Changer_Manager& ensure(Engine& e);

  std::vector<std::string> languageFiles = default_language_files();
  int Current_Language_Number = 0;
  std::map<int, std::string> lang_dictionary;
  std::map<std::string, std::string, std::less<>> key_text_dictionary;

  /// Which manager is the one of an engine's run (the engine carries it).
  struct Shared {
    Handle<Language_Changer_Manager> instance;
    bool objCreated = false;
  };
  static Shared& shared(Engine& e) { return e.own<Shared>(); }

 private:
  void load();
};

}  // namespace rf
