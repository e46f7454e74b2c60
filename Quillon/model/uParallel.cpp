/*
 * Starts a thread for each task but the first, runs the first and those refused a thread itself,
 * then joins the threads.
 */
#include "uParallel.h"

#include <system_error>
#include <thread>
#include <vector>

void RunParallel(int ACount, const std::function<void(int)> &ATask)
{
    std::vector<std::thread> workers;
    std::vector<int> inline_;
    workers.reserve(static_cast<std::size_t>(ACount > 1 ? ACount - 1 : 0));
    for (int i = 1; i < ACount; ++i) {
        try {
            workers.emplace_back(ATask, i);
        } catch (const std::system_error &) {
            // Run after task 0, one after the other.
            inline_.push_back(i);
        }
    }
    if (ACount > 0)
        ATask(0);
    for (int i : inline_)
        ATask(i);
    for (auto &w : workers)
        w.join();
}
