// The fifteen carols of the December greeting, numbered 1 to 15 as the day table and the random
// choice count them. Each carol is a header that sets articulation, tempo and default length, and
// a list of melody phrases in the music notation; the order list says which phrase follows the
// header at each step, so a phrase that returns is written once.
//
// Octave 2 holds the pitches around A 440 Hz. Headers set no octave: the first phrase of every
// carol sets one, and each later phrase starts from the octave and articulation that the phrase
// before it left, so a phrase that moves the octave either sets it back or is followed only by
// phrases that set their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace greeting {

struct Tune {
  // The name the carol list and a carol played on its own show it by.
  std::string_view title;
  std::string_view header;
  std::span<const std::string_view> phrases;
  // Phrase numbers, counting from 1, in the order they are played after the header.
  std::span<const std::uint8_t> order;

  // The texts handed to play one by one: the header first, then the phrases in order.
  constexpr std::size_t text_count() const { return order.size() + 1; }
  constexpr std::string_view text(std::size_t index) const {
    return index == 0 ? header : phrases[order[index - 1] - 1];
  }
};

namespace carol_data {

// 1. We Wish You a Merry Christmas (G major, three beats to the bar).
inline constexpr std::array<std::string_view, 4> carol_1_phrases = {
    "o2d g g8a8g8f#8 ec",   // We wish you a merry Christmas,
    "e a a8b8a8g8 f#d",     // we wish you a merry Christmas,
    "d b b8o3c8o2b8a8 ge",  // we wish you a merry Christmas
    "d8d8 e a f# g2.",      // and a happy New Year.
};
inline constexpr std::array<std::uint8_t, 4> carol_1_order = {1, 2, 3, 4};

// 2. Silent Night (C major, in six-eight); the second phrase plays twice, for both middle lines.
inline constexpr std::array<std::string_view, 4> carol_2_phrases = {
    "o2g.a8g e2. g.a8g e2. o3d2d o2b2. o3c2c o2g2.",  // Silent night, holy night, all is calm...
    "a2a o3c.o2b8a g.a8g e2.",  // Round yon Virgin, mother and child / Holy infant so tender...
    "o3d2d f.d8o2b o3c2. e2.",  // Sleep in heavenly peace,
    "c o2g e g.f8d c2.",        // sleep in heavenly peace.
};
inline constexpr std::array<std::uint8_t, 5> carol_2_order = {1, 2, 2, 3, 4};

// 3. What Child Is This? (the Greensleeves tune, A minor).
inline constexpr std::array<std::string_view, 4> carol_3_phrases = {
    "o2a o3c2d e.f8e d2 o2b g.a8b o3c2 o2a a.g#8a b2g# e2",  // What child is this...
    "a o3c2d e.f8e d2 o2b g.a8b o3c.o2b8a g#.f#8g# a1.",     // Whom angels greet...
    "o3g2. g.f#8e d2 o2b g.a8b o3c2 o2a a.g#8a b2g# e2.",    // This, this is Christ the King...
    "o3g2. g.f#8e d2 o2b g.a8b o3c.o2b8a g#.f#8g# a1.",      // Haste, haste to bring Him laud...
};
inline constexpr std::array<std::uint8_t, 4> carol_3_order = {1, 2, 3, 4};

// 4. We Three Kings of Orient Are (E minor verse, G major refrain, in six-eight written as
// three-four: a half and a quarter to each dotted beat). The refrain's "O" is held over F sharp
// and A, so "star" falls on the bar.
inline constexpr std::array<std::string_view, 4> carol_4_phrases = {
    "o2b2a g2e f#gf# e2p4 b2a g2e f#gf# e2p4",  // We three kings... bearing gifts...
    "g2g a2a b2b o3dc o2b aba g2f# e2.",        // Field and fountain... following yonder star.
    "f#2a g2g g2d g2e g2p4 g2g g2d g2e g2p4",  // O star of wonder... star with royal beauty bright,
    "g2g a2b o3c2o2b a2b g2g g2d g2e g2.",     // westward leading... guide us to thy perfect light.
};
inline constexpr std::array<std::uint8_t, 4> carol_4_order = {1, 2, 3, 4};

// 5. Angels We Have Heard on High (F major): the verse, whose second line is its first one's
// melody, and the refrain with one Gloria, which is all five phrases have room for.
inline constexpr std::array<std::string_view, 5> carol_5_phrases = {
    "o2aaa o3c c.o2b-8a2",                 // Angels we have heard on high,
    "aga o3c o2a.g8f2",                    // sweetly singing o'er the plains,
    "aaa o3c c.o2b-8a2 aga o3c o2a.g8f2",  // and the mountains in reply, echoing...
    "o3c2d8c8o2b-8a8 b-2o3c8o2b-8a8g8 a2b-8a8g8f8 g.c8c2",  // Glo-o-o-o-ri-a
    "fgab- a2g2 f2.p4",                                     // in excelsis Deo.
};
inline constexpr std::array<std::uint8_t, 5> carol_5_order = {1, 2, 3, 4, 5};

// 6. O Come, All Ye Faithful (G major, written at twice its note values for the quick header).
inline constexpr std::array<std::string_view, 9> carol_6_phrases = {
    "o2g2 g1d2g2 a1d1",                    // O come, all ye faithful,
    "b2a2b2o3c2 o2b1a2 g2",                // joyful and triumphant, O
    "g1f#2e2 f#2g2a2b2 f#1e2.d4 d1.p4p4",  // come ye, O come ye to Bethlehem (a whole bar).
    "o3d1c2o2b2 o3c1o2b1",                 // Come and behold Him,
    "a2b2g2a2 f#2.e4 d2 g2",               // born the King of angels. O
    "g2f#2g2a2 g1d2 b2",                   // come, let us adore Him, O
    "b2a2b2o3c2 o2b1a2 b2",                // come, let us adore Him, O
    "o3c2o2b2a2g2 f#1g2 o3c2",             // come, let us adore Him, Christ
    "o2b1a2.g4 g1.",                       // the Lord.
};
inline constexpr std::array<std::uint8_t, 9> carol_6_order = {1, 2, 3, 4, 5, 6, 7, 8, 9};

// 7. Joy to the World (D major, in two-four): the Christmas Day carol.
inline constexpr std::array<std::string_view, 6> carol_7_phrases = {
    "o3d c#8.o2b16 a.g8 f#e d.",                           // Joy to the world! the Lord is come;
    "a8 b.b8 o3c#.c#8 d.",                                 // Let earth receive her King;
    "d8 d8c#8 o2b8a8 a8.g16f#8",                           // Let ev'ry heart prepare Him room,
    "o3d8d8c#8 o2b8a8 a8.g16f#8",                          // And heav'n and nature sing,
    "f#8 f#8f#8 f#8f#16g16 a. g16f#16 e8e8e8 e16f#16 g.",  // And heav'n... and heav'n... sing,
    "f#16e16 d8 o3d o2b8 a8.g16 f#8g8 f#e d2",  // And heav'n, and heav'n, and nature sing.
};
inline constexpr std::array<std::uint8_t, 6> carol_7_order = {1, 2, 3, 4, 5, 6};

// 8. Good King Wenceslas (G major); the verse's second line is the first one's melody.
inline constexpr std::array<std::string_view, 5> carol_8_phrases = {
    "o2ggga ggd2",                       // Good King Wenceslas looked out
    "edef# g2g2",                        // on the feast of Stephen,
    "ggga ggd2 edef# g2g2",              // When the snow lay round about, deep and crisp and even.
    "o3dc o2ba bag2 edef# g2g2",         // Brightly shone the moon that night, though the frost...
    "ddef# gga2 o3dc o2ba g2o3c2 o2g1",  // When a poor man came in sight, gath'ring winter fuel.
};
inline constexpr std::array<std::uint8_t, 5> carol_8_order = {1, 2, 3, 4, 5};

// 9. God Rest You Merry, Gentlemen (E minor); the third phrase is the first two again, but for
// the rest after "day".
inline constexpr std::array<std::string_view, 7> carol_9_phrases = {
    "o2e ebba gf#e",                     // God rest you merry, gentlemen,
    "d ef#ga b2.",                       // let nothing you dismay,
    "e ebba gf#e d ef#ga b2p4",          // Remember Christ our Saviour was born on Christmas day,
    "b o3co2ab o3cde o2b",               // To save us all from Satan's power
    "a gef#g a2",                        // when we were gone astray.
    "ga b2o3co2b bagf# e2",              // O tidings of comfort and joy,
    "g8f#8 e a2 gab o3cde o2bagf# e2.",  // comfort and joy, O tidings of comfort and joy.
};
inline constexpr std::array<std::uint8_t, 7> carol_9_order = {1, 2, 3, 4, 5, 6, 7};

// 10. The First Noel (C major, three beats to the bar); the verse's two lines come twice.
inline constexpr std::array<std::string_view, 4> carol_10_phrases = {
    "o2e8d8 c.d8e8f8 g2a8b8 o3c o2ba g2",  // The first Noel the angels did say
    "a8b8 o3c o2bag abo3c o2gf e2",        // was to certain poor shepherds in fields...
    "e8d8c.d8e8f8 g2a8b8o3c o2bag2 a8b8o3c o2bagabo3c o2gfe2",  // In fields where they lay...
    "e8d8c.d8e8f8 g2o3c8o2b8 a2ag2. o3co2bagab o3co2gfe2.",     // Noel... born is the King...
};
inline constexpr std::array<std::uint8_t, 4> carol_10_order = {1, 2, 3, 4};

// 11. Jolly Old Saint Nicholas (G major).
inline constexpr std::array<std::string_view, 4> carol_11_phrases = {
    "o2bbbb aaa2",                                // Jolly old Saint Nicholas,
    "gggg b2.p4",                                 // lean your ear this way!
    "eeee ddg2 agab a2.p4 bbbb aaa2 gggg b2.p4",  // Don't you tell... Christmas Eve...
    "eeee ddg2 agab g2.",                         // Whisper what you'll bring to me...
};
inline constexpr std::array<std::uint8_t, 4> carol_11_order = {1, 2, 3, 4};

// 12. Deck the Halls (G major), the one carol written in capitals: the first line comes back
// after each of the first and third.
inline constexpr std::array<std::string_view, 2> carol_12_phrases = {
    "O3D.C8 O2BA GABG A8B8O3C8O2A8 B.A8 GF#G2",             // Deck the halls... fa la la la la...
    "O2A.B8 O3C O2A B.O3C8 D O2A B8O3C#8 D E8F#8 G F#ED2",  // Don we now our gay apparel...
};
inline constexpr std::array<std::uint8_t, 4> carol_12_order = {1, 1, 2, 1};

// 13. Jingle Bells (C major): the chorus, the verse, and the chorus again.
inline constexpr std::array<std::string_view, 5> carol_13_phrases = {
    "o3eee2 eee2 egc.d8 e1",      // Jingle bells, jingle bells, jingle all the way;
    "fff.f8 fee e8e8 edde d2g2",  // Oh what fun it is to ride in a one-horse open sleigh, hey!
    "ffff fee e8e8 ggfd c1",      // Oh what fun it is to ride in a one-horse open sleigh.
    "o2g o3edc o2g2.g8g8 g o3edc o2a1 a o3fed o2b1 o3ggfd e1",  // Dashing through the snow...
    "o2g o3edc o2g1 g o3edc o2a2.a a o3fed gggg agfd c1",       // Bells on bob-tail ring...
};
inline constexpr std::array<std::uint8_t, 8> carol_13_order = {1, 2, 1, 3, 4, 5, 1, 3};

// 14. The Twelve Days of Christmas, the first four days (C major). The first two days share
// "my true love sent to", so its "me" starts the phrase after it: a short "me" before "a
// partridge", a long one before the gifts. The later days write their opening and their list of
// gifts as whole phrases. "Tree" is a half tied to an eighth (a legato half runs into the same
// pitch without a gap), and an eighth's rest leads into the next day.
inline constexpr std::array<std::string_view, 11> carol_14_phrases = {
    "o2g8g8 g o3c8c8 c o2b8",                  // On the first day of Christmas
    "o3c8d8e8f8d8",                            // my true love sent to
    "e.f8 g a8f8e8c8 d mlc2mnc8p8",            // me a partridge in a pear tree.
    "o2g8g8 g8o3c8 c8c8 c o2b8",               // On the second day of Christmas
    "e2 gd8e8 f e8f8",                         // me two turtle doves and a
    "g a8f8e8c8 d mlc2mnc8p8",                 // partridge in a pear tree.
    "o2g8g8 g o3c8c8 c o2b8 o3c8d8e8f8d8 e2",  // On the third day... sent to me
    "o3g d8e8 f",                              // three French hens,
    "gd8e8 f e8f8 g a8f8e8c8 d mlc2mnc8p8",    // two turtle doves, and a partridge in a pear tree.
    "o2g8g8 g o3c8c8 c o2b8 o3c8d8e8f8d8 e2 gd8e8 f",  // On the fourth day... four calling birds,
    "gd8e8 f gd8e8 f e8f8 g a8f8e8c8 d mlc2mnc8p8",    // three French hens, two turtle doves...
};
inline constexpr std::array<std::uint8_t, 12> carol_14_order = {1, 2, 3, 4, 2,  5,
                                                                6, 7, 8, 9, 10, 11};

// 15. Hark! The Herald Angels Sing (G major, at twice its note values for the quickest header):
// the Christmas Eve carol.
inline constexpr std::array<std::string_view, 8> carol_15_phrases = {
    "o2d2g2 g2.f#4 g2b2 b2a2",                              // Hark! the herald angels sing,
    "o3d2d2 d2.c4 o2b2a2 b1",                               // Glory to the newborn King;
    "d2g2 g2.f#4 g2b2 b2a2 o3d2o2a2 a2.f#4 f#2e2 d1",       // Peace on earth... reconciled!
    "o3d2d2d2o2g2 o3c2o2b2b2a2 o3d2d2d2o2g2 o3c2o2b2b2a2",  // Joyful, all ye nations... skies;
    "o3e2e2e2d2 c2o2b2 o3c1",                               // With th'angelic host proclaim,
    "o2a2b4o3c4 d2.o2g4 g2a2 b1",                           // Christ is born in Bethlehem!
    "o3e2.e4e2d2 c2o2b2 o3c1",                              // Hark! the herald angels sing,
    "o2a2b4o3c4 d2.o2g4 g2a2 g1",                           // Glory to the newborn King!
};
inline constexpr std::array<std::uint8_t, 8> carol_15_order = {1, 2, 3, 4, 5, 6, 7, 8};

}  // namespace carol_data

inline constexpr int carol_count = 15;

inline constexpr std::array<Tune, carol_count> carol_table = {{
    {"We Wish You a Merry Christmas", "mnt200l4", carol_data::carol_1_phrases,
     carol_data::carol_1_order},
    {"Silent Night", "mnt120l4", carol_data::carol_2_phrases, carol_data::carol_2_order},
    {"What Child Is This?", "mnt120l4", carol_data::carol_3_phrases, carol_data::carol_3_order},
    {"We Three Kings of Orient Are", "mnt200l4", carol_data::carol_4_phrases,
     carol_data::carol_4_order},
    {"Angels We Have Heard on High", "mnt120l4", carol_data::carol_5_phrases,
     carol_data::carol_5_order},
    {"O Come, All Ye Faithful", "mnt180l4", carol_data::carol_6_phrases, carol_data::carol_6_order},
    {"Joy to the World", "mnt120l4", carol_data::carol_7_phrases, carol_data::carol_7_order},
    {"Good King Wenceslas", "mnt130l4", carol_data::carol_8_phrases, carol_data::carol_8_order},
    {"God Rest You Merry, Gentlemen", "mnt120l4", carol_data::carol_9_phrases,
     carol_data::carol_9_order},
    {"The First Noel", "mnt120l4", carol_data::carol_10_phrases, carol_data::carol_10_order},
    {"Jolly Old Saint Nicholas", "mnt120l4", carol_data::carol_11_phrases,
     carol_data::carol_11_order},
    {"Deck the Halls", "mnt200l4", carol_data::carol_12_phrases, carol_data::carol_12_order},
    {"Jingle Bells", "mnt170l4", carol_data::carol_13_phrases, carol_data::carol_13_order},
    {"The Twelve Days of Christmas", "mnt130l4", carol_data::carol_14_phrases,
     carol_data::carol_14_order},
    {"Hark! The Herald Angels Sing", "mnt255l4", carol_data::carol_15_phrases,
     carol_data::carol_15_order},
}};

// Carol `number`, 1 to 15.
constexpr const Tune& carol(int number) {
  return carol_table[static_cast<std::size_t>(number - 1)];
}

}  // namespace greeting
