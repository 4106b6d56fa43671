#pragma once

// Every text the ads show the player: the toast when no rewarded video is ready, and the
// desktop's test ads.

namespace nimbrel::AdTexts {

inline constexpr const char* REWARD_VIDEO_NOT_READY_CHINESE = "广告暂未准备好";
inline constexpr const char* REWARD_VIDEO_NOT_READY = "Reward video ad is not ready yet";

// The test ads' panels.
inline constexpr const char* TEST_BANNER = "Test banner";
inline constexpr const char* TEST_INTERSTITIAL = "Test interstitial";
inline constexpr const char* TEST_REWARD_VIDEO = "Test rewarded video";
inline constexpr const char* TEST_AD_BADGE = "Test ad";
// {} is the whole seconds left.
inline constexpr const char* TEST_REWARD_COUNTDOWN = "Reward in {} s";
inline constexpr const char* TEST_REWARD_EARNED = "Reward earned";
inline constexpr const char* TEST_AD_CLOSE = "Close";

}  // namespace nimbrel::AdTexts
