/*
 * Gives each test its own temporary data folder and a newly built engine stepped at 1/60 s. The
 * constructor points the static settings at that folder before it builds the engine.
 */
#include "tests/support/engine_fixture.h"

#include <atomic>
#include <random>
#include <string>
#include <unistd.h>

#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/resources.h"

namespace nimbrel::testing {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("nimbrel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

EngineTest::EngineTest() {
  engine::Prefs::Close();
  engine::Application::SetDataFolder(dataDir.path());
  engine::Resources::SetRoot(std::filesystem::path(NIMBREL_SOURCE_DIR) / "Assets/_NimbrelGame/Resources");
  engine::Application::ClearQuitRequest();
  engineInstance = std::make_unique<engine::Engine>();
  driver = std::make_unique<engine::HeadlessDriver>(*engineInstance, 1.0f / 60.0f);
}

EngineTest::~EngineTest() {
  // The driver holds on to the engine it was built with, so it goes first. The prefs close while
  // the folder still exists, since dataDir is destroyed after this body.
  driver.reset();
  engineInstance.reset();
  engine::Prefs::Close();
}

}  // namespace nimbrel::testing
