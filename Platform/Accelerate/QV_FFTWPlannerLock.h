#pragma once
// FFTW's planner and plan destruction are not thread-safe (execution is). Every wrapper over FFTW, whatever its
// precision, makes and destroys plans only while holding this one process-wide lock.
#include <mutex>

namespace QV_Accelerate {

std::mutex& fftwPlannerLock();

}  // namespace QV_Accelerate
