/*
 * Checks the two Windows-1251 conversion functions against each other and against fixed samples.
 * The first test takes all 256 bytes to a character and back. The second pins single bytes to
 * their characters, since a round trip alone would also pass with two characters swapped. The
 * third asks for code points that must give no byte.
 */
#include "questions/Windows1251.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace questions {
namespace {

TEST(Windows1251Test, EveryByteEncodesBackToItselfFromItsOwnCharacter) {
  std::set<char16_t> characters;
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t character = Windows1251ToUnicode(static_cast<unsigned char>(byte));
    characters.insert(character);
    EXPECT_EQ(UnicodeToWindows1251(character), byte) << "byte " << byte;
  }
  EXPECT_EQ(characters.size(), 256u) << "no two bytes share a character";
}

TEST(Windows1251Test, CharactersOfTheCodePage) {
  const std::pair<unsigned char, char16_t> cases[] = {
      {0x00, 0x0000}, {0x41, u'A'}, {0x7F, 0x007F}, {0xC0, u'А'}, {0xDF, u'Я'}, {0xE0, u'а'},
      {0xFF, u'я'},   {0xA8, u'Ё'}, {0xB8, u'ё'},   {0xB9, u'№'}, {0x88, u'€'}, {0x98, 0x0098},
      {0xA0, 0x00A0}, {0x96, u'–'}, {0xAB, u'«'},   {0xA5, u'Ґ'}, {0xB3, u'і'}, {0x80, u'Ђ'},
  };
  for (const auto& [byte, character] : cases) {
    EXPECT_EQ(Windows1251ToUnicode(byte), character) << "byte " << int(byte);
  }
}

TEST(Windows1251Test, CharactersOutsideTheCodePageHaveNoByte) {
  // U+0080 has no byte even though 0x80 is one, because that byte stands for Ђ. 0xD800 is a
  // surrogate and 0x110000 lies past the last code point.
  for (const char32_t code : {0x0080u, 0x00C0u, 0x0100u, 0x0450u, 0x045Du, 0x2028u, 0xFFFDu,
                              0xD800u, 0x10000u, 0x1F600u, 0x110000u}) {
    EXPECT_EQ(UnicodeToWindows1251(code), std::nullopt)
        << "U+" << std::hex << static_cast<std::uint32_t>(code);
  }
}

}  // namespace
}  // namespace questions
