#pragma once

#include <functional>

// Runs ATask(0) .. ATask(ACount - 1) at the same time: task 0 on the calling
// thread, the others on threads of their own; returns when all have ended. A task
// whose thread cannot be started runs on the calling thread instead.
void RunParallel(int ACount, const std::function<void(int)> &ATask);
