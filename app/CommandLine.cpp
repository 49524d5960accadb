/*
 * Turns the program's arguments into an Options value, or into the first error met.
 * ParseCommandLine walks the arguments from left to right, starting from the defaults in Options;
 * an option that takes a value consumes the next argument through a local helper, and numbers are
 * then parsed strictly and tested for range. UsageText is written by hand and not derived from the
 * parser, so a new option has to be added in both places.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cstdlib>

namespace app {

namespace {

// The whole text must be the number: "12x" stops at the x, so ptr is not the end and the result is
// false. from_chars also refuses empty text, leading spaces, a plus sign and values that do not
// fit T.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// The defaults quoted here repeat the initial values in Options and have to be changed together
// with them.
std::string UsageText() {
  return "Usage: hakoniwa [options]\n"
         "  --scene NAME      start in scene NAME (default: the menu in a window, Main headless)\n"
         "  --headless        run without a window\n"
         "  --frames N        stop after N frames\n"
         "  --content DIR     content folder (default: content)\n"
         "  --data-dir DIR    where settings are stored (default: the user's data folder;\n"
         "                    for --play a fresh folder, removed when the script ends)\n"
         "  --seed N          seed of the random generator (default: 0)\n"
         "  --play FILE       run a play script; exits non-zero when an expectation fails\n"
         "  --play-speed N    a play script in a browser page runs N frames per frame shown\n"
         "                    (only the last one drawn; default: 1)\n"
         "  --screenshot FILE write the last frame to a PNG (with --frames)\n"
         "  --audio-out FILE  write everything the run plays, by game time, to a WAV file\n"
         "  --clock system|frames  wall clock: the machine's, or one that advances with the frames\n"
         "                    (default: the machine's in an interactive window, else frames)\n"
         "  --validate        check every scene and template, list every problem\n"
         "  --solve N|all     search stage N (or every stage) for a shortest clear and every game over;\n"
         "                    exit 0: it can be cleared, 1: it cannot, 2: bad input. With --validate,\n"
         "                    a stage without a clear is reported as a problem\n"
         "  --max-states N    --solve gives up after N distinct states (default 200000)\n"
         "  --max-seconds S   --solve gives up after S seconds (default 120)\n"
         "  --graph N         write stage N's flags and events as a Graphviz graph (DOT; and SVG\n"
         "                    beside --out when the dot program is there)\n"
         "  --out FILE        where --solve writes its play script and --graph its DOT (default: stdout)\n"
         "  --help            show this text\n";
}

// A repeated option overwrites the earlier one. --help merely sets a flag and parsing goes on, so
// a bad option after it is still an error.
platform::Result<Options> ParseCommandLine(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> platform::Result<std::string> {
      // A following "--" word counts as a missing value, so "--solve --headless" reports that
      // --solve needs a stage number. A single dash passes: "--frames -5" gets through here and
      // fails the range test instead.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        return platform::MakeError("option " + a + " needs " + what);
      }
      // Moves the loop's own index past the value. For --seed 7 --headless, i goes from 0 to 1
      // here, and the loop's increment then lands on --headless.
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--scene" || a == "--content" || a == "--data-dir" || a == "--play" ||
               a == "--screenshot" || a == "--audio-out") {
      // Fetched once for the whole group, since each call of value consumes an argument.
      auto v = value(a == "--scene" ? "a scene name" : "a path");
      if (!v) return platform::MakeError(v.Message());
      if (a == "--scene") o.scene = v.Value();
      if (a == "--content") o.contentDir = v.Value();
      if (a == "--data-dir") {
        // An empty folder name would fall back to the user's own data folder unnoticed.
        if (v.Value().empty()) return platform::MakeError("--data-dir needs a folder, got an empty name");
        o.dataDir = v.Value();
      }
      if (a == "--play") o.playScript = v.Value();
      if (a == "--screenshot") o.screenshot = v.Value();
      if (a == "--audio-out") o.audioOut = v.Value();
    } else if (a == "--clock") {
      auto v = value("system or frames");
      if (!v) return platform::MakeError(v.Message());
      // ClockMode::Auto has no spelling of its own; it stays in force when --clock is not given.
      if (v.Value() == "system") {
        o.clock = ClockMode::System;
      } else if (v.Value() == "frames") {
        o.clock = ClockMode::Frames;
      } else {
        return platform::MakeError("--clock needs 'system' or 'frames', got '" + v.Value() + "'");
      }
    } else if (a == "--solve" || a == "--graph") {
      auto v = value("a stage number");
      if (!v) return platform::MakeError(v.Message());
      int n = 0;
      if (a == "--solve" && v.Value() == "all") {
        // kAllStages is -1, which cannot be typed as a number because the branch below refuses
        // anything under 1. 'all' is accepted for --solve alone.
        n = kAllStages;
      } else if (!ParseNumber(v.Value(), n) || n < 1) {
        return platform::MakeError(a + " needs a stage number >= 1" + (a == "--solve" ? " or 'all'" : "") +
                                   ", got '" + v.Value() + "'");
      }
      (a == "--solve" ? o.solveStage : o.graphStage) = n;
    } else if (a == "--out") {
      auto v = value("a path");
      if (!v) return platform::MakeError(v.Message());
      o.out = v.Value();
    } else if (a == "--max-states") {
      auto v = value("a number of states");
      if (!v) return platform::MakeError(v.Message());
      // Parses straight into the options; on failure the function returns an error and the options
      // are dropped.
      if (!ParseNumber(v.Value(), o.maxStates) || o.maxStates < 1) {
        return platform::MakeError("--max-states needs a whole number >= 1, got '" + v.Value() + "'");
      }
    } else if (a == "--max-seconds") {
      auto v = value("a number of seconds");
      if (!v) return platform::MakeError(v.Message());
      char* end = nullptr;
      o.maxSeconds = std::strtod(v.Value().c_str(), &end);
      // strtod must have consumed the whole text. Empty text passes that test but yields 0, which
      // the second test refuses; written as !(x > 0), that test refuses NaN as well.
      if (end != v.Value().c_str() + v.Value().size() || !(o.maxSeconds > 0)) {
        return platform::MakeError("--max-seconds needs a number of seconds > 0, got '" + v.Value() + "'");
      }
    } else if (a == "--frames") {
      auto v = value("a number of frames");
      if (!v) return platform::MakeError(v.Message());
      int n = 0;
      if (!ParseNumber(v.Value(), n) || n < 0) {
        return platform::MakeError("--frames needs a whole number >= 0, got '" + v.Value() + "'");
      }
      // Zero is a valid count here, and stays distinct from an absent option, which leaves the
      // optional empty.
      o.frames = n;
    } else if (a == "--play-speed") {
      auto v = value("a number of frames");
      if (!v) return platform::MakeError(v.Message());
      int n = 0;
      if (!ParseNumber(v.Value(), n) || n < 1) {
        return platform::MakeError("--play-speed needs a whole number >= 1, got '" + v.Value() + "'");
      }
      o.playSpeed = n;
    } else if (a == "--seed") {
      auto v = value("a number");
      if (!v) return platform::MakeError(v.Message());
      // No range test is needed: the seed is unsigned, and from_chars does not accept a minus sign
      // for unsigned types.
      if (!ParseNumber(v.Value(), o.seed)) {
        return platform::MakeError("--seed needs a whole number >= 0, got '" + v.Value() + "'");
      }
    } else {
      // Bare words end here too, as there are no positional arguments.
      return platform::MakeError("unknown option '" + a + "' (see --help)");
    }
  }
  return o;
}

}  // namespace app
