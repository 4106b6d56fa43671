#pragma once

// A short message for the player. On Android (a Java VM and an activity registered) it is the
// platform's toast, made on the activity's UI thread; elsewhere the game's own toast. Returns
// at once, before the message shows.

#include <string>

namespace Tolva::Utils {

class Toast {
 public:
  static void ShowMessage(std::string msg);
};

}  // namespace Tolva::Utils
