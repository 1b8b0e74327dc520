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

/// Sets the folder that holds the consent file (the runner passes the data folder).
void set_data_dir(std::filesystem::path dir);
/// The folder in use: the one set, else the XDG data folder of the game.
std::filesystem::path data_dir();
/// `<data_dir>/ads_consent.txt`.
std::filesystem::path consent_path();

/// Whether an answer to the consent question has been recorded.
bool consent_recorded();
/// The recorded answer (true: the player agreed); nullopt when none is recorded
/// or the file cannot be read as one.
std::optional<bool> consent_answer();
/// Records the player's answer, kept across runs. Returns false (and logs) when
/// the file cannot be written; the answer then holds for this run only.
bool record_consent(bool accepted);

/// Starts the ad networks once consent is settled: the engine's ad manager
/// initialises now, and a manager made later starts at once when it sees
/// `initialized()`. Later calls do nothing.
void initialize(Engine& engine);
/// True once `initialize` has run in this run.
bool initialized();

/// Forgets the in-run state (an unsaved answer, initialisation) as a new run
/// of the program starts with.
void reset_run_state();

}  // namespace rf::ads
