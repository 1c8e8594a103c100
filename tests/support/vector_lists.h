// Test support: the timer control dialog's two lists and check box as plain
// vectors, for driving a timer batch without a window (batch, fault, crash and
// fuzz tests, the benchmarks). Keep an instance alive while its batch is open.
#pragma once
#include <set>
#include <string>
#include <vector>
#include "core/timer_batch.h"

struct VectorLists {
    std::vector<std::string> projects, timed;
    std::set<int> selectedTimed;  // selected entries of the timed list
    bool markBox = false;         // the "mark" check box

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
        l.clearMarkBox = [this] { markBox = false; };
        return l;
    }
    // A click on the check box, as the dialog passes it on.
    void ClickMarkBox() {
        markBox = !markBox;
        SetMarkMode(markBox);
    }
};
