// The carols' titles, numbered as the carol table numbers them: the list the program prints and
// the title line over a carol played on its own.
#pragma once

#include <array>
#include <string_view>

#include "greeting/carol_table.h"

namespace options {

inline constexpr std::array<std::string_view, greeting::carol_count> carol_titles = {
    "We Wish You a Merry Christmas",
    "Silent Night",
    "What Child Is This?",
    "We Three Kings of Orient Are",
    "Angels We Have Heard on High",
    "O Come, All Ye Faithful",
    "Joy to the World",
    "Good King Wenceslas",
    "God Rest You Merry, Gentlemen",
    "The First Noel",
    "Jolly Old Saint Nicholas",
    "Deck the Halls",
    "Jingle Bells",
    "The Twelve Days of Christmas",
    "Hark! The Herald Angels Sing",
};

}  // namespace options
