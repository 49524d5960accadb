#pragma once
// HelpBoxHeader: a message box the inspector shows above a field. The component registry
// keeps a field's help as text (FieldListBuilder::Help), so register a field with
// `.Help(header.Message)`; every help box the game's content shows is of kind Info, which is
// what the registry's plain help text stands for.

#include <string>
#include <utility>

namespace game {

struct HelpBoxHeader {
  enum class MessageKind { None = 0, Info = 1, Warning = 2, Error = 3 };

  /// Drawing order among a field's annotations: help boxes come first.
  static constexpr int Order = 0;

  std::string Message;
  MessageKind Type = MessageKind::Info;

  explicit HelpBoxHeader(std::string message) : Message(std::move(message)) {}
  HelpBoxHeader(std::string message, MessageKind type) : Message(std::move(message)), Type(type) {}
};

}  // namespace game
