/*
 * Folds each run of consecutive row numbers into one range, in the order given.
 */
#pragma once

#include "uLogIndex.h"

#include <string>
#include <vector>

// Rows as compact text: "4-10,12"; "" when empty.
inline std::string RowsText(const std::vector<RowIndex> &ARows)
{
    std::string out;
    for (std::size_t i = 0; i < ARows.size();) {
        // Rows 4, 5, 6, 12 give "4-6,12"; a repeated row starts a new item.
        std::size_t j = i;
        while (j + 1 < ARows.size() && ARows[j + 1].Value == ARows[j].Value + 1)
            ++j;
        if (!out.empty())
            out += ',';
        out += std::to_string(ARows[i].Value);
        if (j > i)
            out += '-' + std::to_string(ARows[j].Value);
        i = j + 1;
    }
    return out;
}
