#include "app/CommandLine.h"

#include <charconv>

namespace app {

namespace {

template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string UsageText() {
  return "Usage: hakoniwa [options]\n"
         "  --scene NAME      start in scene NAME (default: the menu in a window, Main headless)\n"
         "  --headless        run without a window\n"
         "  --frames N        stop after N frames\n"
         "  --content DIR     content folder (default: content)\n"
         "  --data-dir DIR    where settings are stored (default: the user's data folder)\n"
         "  --seed N          seed of the random generator (default: 0)\n"
         "  --play FILE       run a play script; exits non-zero when an expectation fails\n"
         "  --screenshot FILE write the last frame to a PNG (with --frames)\n"
         "  --clock system|frames  wall clock: the machine's, or one that advances with the frames\n"
         "                    (default: the machine's in an interactive window, else frames)\n"
         "  --validate        check every scene and template, list every problem\n"
         "  --help            show this text\n";
}

platform::Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> platform::Result<std::string> {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        return platform::MakeError("option " + a + " needs " + what);
      }
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--scene" || a == "--content" || a == "--data-dir" || a == "--play" ||
               a == "--screenshot") {
      auto v = value(a == "--scene" ? "a scene name" : "a path");
      if (!v) return platform::MakeError(v.Message());
      if (a == "--scene") o.scene = v.Value();
      if (a == "--content") o.contentDir = v.Value();
      if (a == "--data-dir") o.dataDir = v.Value();
      if (a == "--play") o.playScript = v.Value();
      if (a == "--screenshot") o.screenshot = v.Value();
    } else if (a == "--clock") {
      auto v = value("system or frames");
      if (!v) return platform::MakeError(v.Message());
      if (v.Value() == "system") {
        o.clock = ClockMode::System;
      } else if (v.Value() == "frames") {
        o.clock = ClockMode::Frames;
      } else {
        return platform::MakeError("--clock needs 'system' or 'frames', got '" + v.Value() + "'");
      }
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return platform::MakeError(v.Message());
      int n = 0;
      if (!ParseNumber(v.Value(), n) || n < 0) {
        return platform::MakeError("--frames needs a whole number >= 0, got '" + v.Value() + "'");
      }
      o.frames = n;
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return platform::MakeError(v.Message());
      if (!ParseNumber(v.Value(), o.seed)) {
        return platform::MakeError("--seed needs a whole number >= 0, got '" + v.Value() + "'");
      }
    } else {
      return platform::MakeError("unknown option '" + a + "' (see --help)");
    }
  }
  return o;
}

}  // namespace app
