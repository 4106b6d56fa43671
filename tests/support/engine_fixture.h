#pragma once

// A fresh engine for every test: its own data folder in a temporary directory, resources
// from the source tree, frames of an exact dt.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/headless.h"

namespace nimbrel::testing {

// A temporary folder removed when the test ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  void Frames(int n) { driver->RunFrames(n); }
  void Frame() { driver->RunFrame(); }

  TempDir dataDir;
  std::unique_ptr<engine::Engine> engineInstance;
  std::unique_ptr<engine::HeadlessDriver> driver;
};

}  // namespace nimbrel::testing
