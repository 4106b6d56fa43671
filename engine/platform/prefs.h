#pragma once

// The key-value preference store: one SQLite database ("prefs.db") in the data folder.
// Every change is committed before the call returns, unless the file cannot take it just
// now (locked by another process, a read-only folder, a disk that is full): then the change
// is kept in memory, reads see it, the player is told once that progress cannot be saved,
// and the changes are tried again at the end of later frames (without an engine running,
// when the store closes). A key read with another type than it was
// stored with gives the default. Only a file that SQLite finds damaged is moved aside
// (renamed, never deleted) for a fresh one; a busy, read-only or unfamiliar file stays
// where it is and what can be read from it is read.

#include <string>
#include <string_view>

namespace engine {

class Prefs {
 public:
  static void SetInt(std::string_view key, int value);
  // Stored integers outside the int range read as the nearest int (with one log line).
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  // Writes go to the file at once, or are retried on their own; kept for callers that save
  // at checkpoints.
  static void Save() {}
  // True while some change is only in memory, waiting for the file to take it.
  static bool HasUnsavedChanges();
  // Closes the database after a last try at unsaved changes; the next call opens the one in
  // the current data folder.
  static void Close();

  // The changes made while a Batch lives reach the file in one transaction when the
  // outermost one ends: after a crash the store holds all of them or none. Game thread only.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  static constexpr const char* kFileName = "prefs.db";
  // What the player is told, once, when changes cannot be stored.
  static constexpr const char* kCannotSaveMessage = "Progress cannot be saved now";
};

}  // namespace engine
