// Helpers that put the localisation on labels built in code, for the menu,
// start-up and race scenes alike. A label's key is its English text (the
// text written in the scene), so a label without a manager reads English.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace rf {

namespace ui {
class Text;
}

/// Makes a label translatable with its current text as its key.
void localise(ui::Text* label);
/// Gives a label the key `key` and makes it translatable.
void localise(ui::Text* label, std::string_view key);
/// Makes every label under `root` (hidden ones too) translatable whose text is a
/// key of the reference language file; other texts (figures, names) are left alone.
/// Returns how many labels it took.
int localise_tree(GameObject& root);
/// Whether `text` is a key of the reference (English) language file.
bool is_language_key(Engine& engine, std::string_view text);
/// The translation of `key` now, for texts code sets at run time; the key
/// itself when the engine has no manager.
std::string tr(Engine& engine, std::string_view key);
/// Whether the language texts are shown in now reads right to left (Arabic).
bool reads_right_to_left(Engine& engine);

}  // namespace rf
