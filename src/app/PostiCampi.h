#pragma once

// Where the twenty text boxes of a card stand in a working window's panel: the card
// window and the field titles window show them in the same places. Each box is 22 high,
// its title 22 above it.
struct PostoCampo {
    int x, y, larghezza;
};

inline constexpr PostoCampo PostiCampi[20] = {
    {144, 158, 262}, {424, 158, 262}, {704, 158, 262}, // row 1
    {144, 212, 262}, {424, 212, 262}, {704, 212, 262}, // row 2
    {28, 266, 378},  {424, 266, 262}, {704, 266, 262}, // row 3
    {28, 320, 378},  {424, 320, 262}, {704, 320, 262}, // row 4
    {28, 374, 378},  {424, 374, 414},                  // row 5
    {92, 446, 378},  {488, 446, 478},                  // row 6
    {28, 500, 442},  {488, 500, 478},                  // row 7
    {28, 554, 442},  {488, 554, 478},                  // row 8
};
