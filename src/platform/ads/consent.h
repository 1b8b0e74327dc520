// The ad package's consent part: whether the player has answered the
// advertising consent question, recording the answer, and starting the ad
// networks once consent is settled. The answer lives in its own small file in
// the player's data folder, apart from the preference store, so the package
// keeps it whatever the game does with its keys.
#pragma once

#include <filesystem>
#include <optional>

namespace rf {
class Engine;
}

namespace rf::ads {

/// `<dir>/ads_consent.txt`: where the answer of a player whose data folder is `dir` lives.
std::filesystem::path consent_path(const std::filesystem::path& dir);
/// The answer recorded in `dir` (true: the player agreed); nullopt when none
/// is recorded or the file cannot be read as one.
std::optional<bool> read_consent(const std::filesystem::path& dir);
/// Records an answer in `dir`, kept across runs. Returns false (and logs) when
/// the file cannot be written.
bool write_consent(const std::filesystem::path& dir, bool accepted);

// The engine carries its run's consent state: the folder, an answer that
// could not be saved, whether the networks were started. A new engine is a
// new run of the program and starts with none of it.

/// Sets the folder that holds the consent file (the runner passes the data folder).
void set_data_dir(Engine& engine, std::filesystem::path dir);
/// The folder in use: the one set, else the XDG data folder of the game.
std::filesystem::path data_dir(Engine& engine);
/// `<data_dir>/ads_consent.txt`.
std::filesystem::path consent_path(Engine& engine);

/// Whether an answer to the consent question has been recorded.
bool consent_recorded(Engine& engine);
/// The recorded answer (true: the player agreed); nullopt when none is recorded
/// or the file cannot be read as one.
std::optional<bool> consent_answer(Engine& engine);
/// Records the player's answer, kept across runs. Returns false (and logs) when
/// the file cannot be written; the answer then holds for this run only.
bool record_consent(Engine& engine, bool accepted);

/// Starts the ad networks once consent is settled: the engine's ad manager
/// initialises now, and a manager made later starts at once when it sees
/// `initialized()`. Later calls do nothing.
void initialize(Engine& engine);
/// True once `initialize` has run on this engine.
bool initialized(Engine& engine);

}  // namespace rf::ads
