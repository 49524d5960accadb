// Fuzzes the play-script reader: any text is a script or a message, never a crash.

#include "fuzz/Harness.h"

#include "app/PlayScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto script = app::ParsePlayScript(fuzz::Text(data, size), "fuzz.json");
  if (!script && script.Message().empty()) fuzz::Broken();
  return 0;
}
