// FilesChanged: the bus's Changed signal and the listeners of the window program.
#include "ui/files_changed.h"
#include <utility>
#include <vector>
#include "bus.h"

namespace {

struct fcListener {
    int token;
    std::function<void()> call;
};
std::vector<fcListener> listeners;
int lastToken = 0;

}  // namespace

void FilesChanged() {
    BusSignalChanged();
    // A copy: a listener may add or take away listeners.
    std::vector<fcListener> now = listeners;
    for (const fcListener& l : now) l.call();
}

int AddFilesChangedListener(std::function<void()> listener) {
    listeners.push_back({++lastToken, std::move(listener)});
    return lastToken;
}

void RemoveFilesChangedListener(int token) {
    std::erase_if(listeners, [token](const fcListener& l) { return l.token == token; });
}
