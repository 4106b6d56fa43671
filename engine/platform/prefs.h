#pragma once

// The key-value preference store: one SQLite database ("prefs.db") in the data folder.
// Every change is committed before the call returns. A key read with another type than it
// was stored with gives the default. A store that cannot be opened or is damaged is moved
// aside (renamed, never deleted) and a fresh one is used.

#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes are already durable; kept for callers that save at checkpoints.
  static void Save() {}
  // Closes the database; the next call opens the one in the current data folder.
  static void Close();

  static constexpr const char* kFileName = "prefs.db";
};

}  // namespace engine
