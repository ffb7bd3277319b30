/*
 * Checks that a key script parses into a list of keys, with names in braces, and that an unknown
 * or unclosed name refuses the script.
 */
#include "machines/sim/key_script.h"

#include <gtest/gtest.h>

namespace machines::sim {
namespace {

using Kind = ScriptedKey::Kind;

TEST(KeyScript, NamedKeysAndPlainCharacters) {
  // The last three characters give two keys: {{ is a literal {, and the } after it is plain.
  auto keys = parse_key_script("1{enter}{bs}{esc}{break}{shift}{{}");
  ASSERT_TRUE(keys.has_value());
  std::vector<ScriptedKey> expected = {
      {Kind::character, '1'}, {Kind::character, 13},  {Kind::character, 8},
      {Kind::character, 27},  {Kind::break_key, 0},   {Kind::no_character, 0},
      {Kind::character, '{'}, {Kind::character, '}'},
  };
  EXPECT_EQ(*keys, expected);
}

TEST(KeyScript, UnknownNameIsRefused) {
  EXPECT_FALSE(parse_key_script("{tab}").has_value());
  EXPECT_FALSE(parse_key_script("{enter").has_value());
  EXPECT_TRUE(parse_key_script("").has_value());
}

}  // namespace
}  // namespace machines::sim
