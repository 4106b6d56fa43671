#pragma once

// The terms of every text the ads show the player, in the localisation tables: the toast when
// no rewarded video is ready, and the desktop's test ads.

namespace nimbrel::AdTexts {

inline constexpr const char* REWARD_VIDEO_NOT_READY = "RewardVideoNotReady";

// The test ads' panels.
inline constexpr const char* TEST_BANNER = "TestBanner";
inline constexpr const char* TEST_INTERSTITIAL = "TestInterstitial";
inline constexpr const char* TEST_REWARD_VIDEO = "TestRewardVideo";
inline constexpr const char* TEST_AD_BADGE = "TestAdBadge";
// Its text holds {} where the whole seconds left go.
inline constexpr const char* TEST_REWARD_COUNTDOWN = "TestRewardCountdown";
inline constexpr const char* TEST_REWARD_EARNED = "TestRewardEarned";
inline constexpr const char* TEST_AD_CLOSE = "Close";

}  // namespace nimbrel::AdTexts
