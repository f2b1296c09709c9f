#pragma once
// Additions of the menu-command code to the shared tables: module group names and the process-wide recursive
// mutex that command handling shares.

#include <mutex>

#include "VoxarumFrame/ValueTexts/QV_NameList.h"

// "None", "Group 1" ... "Group 10".
inline constexpr QV_NameList<11> kQV_GroupNames = [] {
    QV_NameList<11> list = {};
    QV_NameListBuild::append(list.names[0], 0, "None");
    for (int group = 1; group <= 10; ++group) QV_NameListBuild::numbered(list, group, "Group ", group, "");
    return list;
}();

// Created on first use and kept for the life of the process.
std::recursive_mutex& kQV_CommandMutex();
