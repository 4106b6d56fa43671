#pragma once

// The application around the game: its private data folder, quitting, the platform and the
// system language, and pause/resume/quit notifications to every behaviour.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android };
enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Unknown };

namespace Application {
// $NIMBREL_DATA_DIR, else $XDG_DATA_HOME/nimbrel, else ~/.local/share/nimbrel; created on
// first use. SetDataFolder overrides it (tests give each case its own folder).
const std::filesystem::path& persistentDataPath();
void SetDataFolder(std::filesystem::path folder);

RuntimePlatform platform();
bool isMobilePlatform();
// The language set with SetLanguage (--lang), else the first of the system's preferred
// locales; Unknown when none is set.
SystemLanguage systemLanguage();
// Makes systemLanguage() answer for `tag` from now on; empty text goes back to the system's.
void SetLanguage(std::string tag);
// The language a tag names, in the system's form or a web one, any case: "en", "en_US",
// "zh" (Chinese), "zh-Hans", "zh_CN", "zh-SG" (Simplified), "zh-Hant", "zh_TW", "zh-HK",
// "zh-Hant-HK" (Traditional). A script says more than a region: "zh-Hans-HK" is Simplified.
SystemLanguage LanguageOfTag(std::string_view tag);

// Milliseconds since the kernel started this process (its exec included), in the kernel's
// clock ticks of 10 ms; -1 where that is not known.
double MillisecondsSinceStart();

// Asks the main loop to stop after this frame.
void Quit();
// True after Quit, or once SIGTERM or SIGINT arrived (see StopOnSignals).
bool quitRequested();
void ClearQuitRequest();
// Turns SIGTERM and SIGINT into a quit request, so every run mode stops after the frame in
// progress and saves what it saves on quitting. A second signal ends the process at once.
void StopOnSignals();
// The signal that asked to quit, or 0.
int quitSignal();
// A message box for a failure the player must see before the program ends (it waits for
// the player); false when there is no display to show it on.
bool ShowErrorBox(const std::string& text);

// Called by the platform layer: every active behaviour hears OnApplicationPause/Quit.
void NotifyPause(bool paused);
void NotifyQuit();

// Whole files in the data folder. Names are plain file names; writes go to a temporary file
// renamed into place, so a crash never leaves half a file.
std::optional<std::string> ReadDataFile(std::string_view fileName);
bool WriteDataFile(std::string_view fileName, std::string_view bytes);
}  // namespace Application

// Writes a whole file through a temporary file renamed into place; false with the reason.
// `durable` also has the bytes reach the disk before the rename, and the rename after it,
// so that not even a power cut leaves an empty or half file in place of the old one (and
// a full disk is caught): for files that hold work, at the price of a wait on the disk.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error,
                         bool durable = false);

}  // namespace engine
