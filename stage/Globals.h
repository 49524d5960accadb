#pragma once
// The stage game's fixed constants.

#include <string_view>

#include "platform/core/Math.h"

namespace game {

struct GlobalParameter {
  static constexpr int TimeOutSeconds = 10;
  static constexpr int StageMaxCount = 36;
  static constexpr int StageSheetMaxCount = 9;
  static inline const platform::Vec2 ScreenSize{640.0f, 1136.0f};
  /// "No flag" in every field that holds a flag number.
  static constexpr int InvalidFlagNum = -1;
};

struct GlobalPath {
  /// Folder of the stage templates under the resources.
  static constexpr std::string_view Stage = "Prefabs/Stage/";
};

struct GlobalSceneName {
  static constexpr std::string_view Loading = "Loading";
  static constexpr std::string_view OutGame = "OutGame";
  static constexpr std::string_view InGame = "Main";
};

struct GlobalIngameSceneName {
  static constexpr std::string_view In = "In";
  static constexpr std::string_view Out = "Out";
  static constexpr std::string_view Other = "Other";
};

struct GlobalWord {
  static constexpr std::string_view MasterNull = "null";
  static constexpr std::string_view ForceUpdateWord = "新しいバージョンが\nあるよ！";
  static constexpr std::string_view ForceUpdateBtnWord = "ストアへ";
  static constexpr std::string_view FailDownloadMasterdataWord = "通信に失敗しました。";
  static constexpr std::string_view FailDownloadMasterdataBtnWord = "もう一度";
};

}  // namespace game
