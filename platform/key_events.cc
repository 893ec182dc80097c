#include "platform/key_events.h"

#include "platform/code_page.h"
#include "platform/keys.h"

namespace {

// Virtual key codes (winuser.h), named here so that the module needs no Windows header.
constexpr std::uint16_t VirtualBackspace = 0x08;
constexpr std::uint16_t VirtualTab = 0x09;
constexpr std::uint16_t VirtualReturn = 0x0D;
constexpr std::uint16_t VirtualEscape = 0x1B;

// The scan codes of F11 and F12, which have other PC key codes.
constexpr std::uint16_t ScanF11 = 87;
constexpr std::uint16_t ScanF12 = 88;
// The top row's 1 to 0, '-' and '=' (scan codes 2 to 13) with Alt are 120 to 131.
constexpr std::uint16_t ScanTopRowFirst = 2;
constexpr std::uint16_t ScanTopRowLast = 13;
constexpr int AltTopRowOffset = 118;

bool IsHighSurrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Some consoles (wine's on a Unix terminal among them) give these keys without their
// character.
std::uint16_t CharacterOfControlKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case VirtualBackspace:
    case VirtualTab:
    case VirtualReturn:
    case VirtualEscape:
      return virtualKey;
    default:
      return 0;
  }
}

unsigned char PcCodeOfScanCode(std::uint16_t scanCode) {
  if (scanCode == ScanF11) return KeyF11;
  if (scanCode == ScanF12) return KeyF12;
  return static_cast<unsigned char>(scanCode);
}

unsigned char PcCodeWithAlt(std::uint16_t scanCode) {
  if (scanCode >= ScanTopRowFirst && scanCode <= ScanTopRowLast)
    return static_cast<unsigned char>(scanCode + AltTopRowOffset);
  return PcCodeOfScanCode(scanCode);
}

// Shift, Ctrl, Alt, Caps Lock, Num Lock, Scroll Lock, the Windows keys and the menu key
// have no character and no PC code of their own.
bool IsModifierOnly(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x14:
    case 0x5B:
    case 0x5C:
    case 0x5D:
    case 0x90:
    case 0x91:
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
    case 0xA4:
    case 0xA5:
      return true;
    default:
      return false;
  }
}

// One press: the character, or 0 and a code, or nothing.
std::string KeyOfPress(const ConsoleKeyEvent& event) {
  std::uint16_t character = event.Character;
  if (character == 0) character = CharacterOfControlKey(event.VirtualKey);
  // Alt alone, not AltGr (Ctrl and Alt together), makes a character key a PC code.
  const bool altKey = event.AltHeld && !event.CtrlHeld && event.ScanCode != 0;
  if (character != 0 && altKey)
    return std::string(1, '\0') + static_cast<char>(PcCodeWithAlt(event.ScanCode));
  // The first half of a character beyond the code page's plane waits for the second,
  // which stands for the whole character.
  if (IsHighSurrogate(character)) return "";
  if (IsLowSurrogate(character)) return std::string(1, static_cast<char>(UnknownCharacter));
  if (character != 0) return std::string(1, static_cast<char>(Cp852OfCodePoint(character)));
  if (event.ScanCode == 0 || IsModifierOnly(event.VirtualKey)) return "";
  return std::string(1, '\0') + static_cast<char>(PcCodeOfScanCode(event.ScanCode));
}

}  // namespace

void AppendConsoleKey(const ConsoleKeyEvent& event, std::string& keys) {
  if (!event.Down) return;
  const std::string key = KeyOfPress(event);
  // A count of 0 would lose a key that was pressed.
  const int count = event.RepeatCount > 1 ? event.RepeatCount : 1;
  for (int i = 0; i < count; ++i) keys += key;
}
