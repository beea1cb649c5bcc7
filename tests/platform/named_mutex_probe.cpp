// A second process for the named-lock tests. It opens the lock named by its
// argument, says "ready", then obeys one command per input line:
//   lock <ms>  -> acquired | timedout | abandoned | failed
//   unlock     -> unlocked | notheld
//   close      -> closed (the lock is closed; later commands are not obeyed)
//   die        -> ends at once, without releasing anything
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "platform/named_mutex.h"

using zel::platform::NamedMutex;
using zel::platform::WaitResult;

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto mutex = NamedMutex::open(argv[1]);
    if (!mutex) return 1;
    std::cout << "ready" << std::endl;
    std::string command;
    while (std::cin >> command) {
        if (command == "lock") {
            unsigned ms = 0;
            std::cin >> ms;
            switch (mutex->lock(ms)) {
            case WaitResult::Acquired: std::cout << "acquired" << std::endl; break;
            case WaitResult::TimedOut: std::cout << "timedout" << std::endl; break;
            case WaitResult::Abandoned: std::cout << "abandoned" << std::endl; break;
            case WaitResult::Failed: std::cout << "failed" << std::endl; break;
            }
        } else if (command == "unlock") {
            std::cout << (mutex->unlock() ? "unlocked" : "notheld") << std::endl;
        } else if (command == "close") {
            mutex.reset();
            std::cout << "closed" << std::endl;
            break;
        } else if (command == "die") {
            _exit(0);
        }
    }
    return 0;
}
