#pragma once

// The suite's tools. The ordinal is also the index of a tool's icon in the version window,
// so the order is fixed.
enum class TApplicationType : int {
    Quillon = 0,
    Skiffway = 1,
    Tessaly = 2,
    Marrowby = 3,
    Glintcove = 4,
    Pellora = 5,
};
