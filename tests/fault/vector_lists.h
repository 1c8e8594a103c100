// The timer control dialog's two lists and check box as plain vectors, for
// driving a timer batch without a window (fault, crash and fuzz tests, the
// load benchmark). Keep an instance alive while its batch is open.
#pragma once
#include <set>
#include <string>
#include <vector>
#include "core/timer_batch.h"

struct VectorLists {
    std::vector<std::string> projects, timed;
    std::set<int> selectedTimed;  // selected entries of the timed list

    BatchLists Bind() {
        BatchLists l;
        l.appendProject = [this](const std::string& t) { projects.push_back(t); };
        l.projectText = [this](int i) { return projects.at(size_t(i)); };
        l.setProjectText = [this](int i, const std::string& t) { projects.at(size_t(i)) = t; };
        l.projectCount = [this]() { return int(projects.size()); };
        l.appendTimed = [this](const std::string& t) { timed.push_back(t); };
        l.nextSelectedTimed = [this](int after) {
            auto it = selectedTimed.upper_bound(after);
            return it == selectedTimed.end() ? -1 : *it;
        };
        l.clearMarkBox = [] {};
        return l;
    }
};
