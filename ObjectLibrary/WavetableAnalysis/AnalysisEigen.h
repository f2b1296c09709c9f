#pragma once
// The one way into Eigen. The analysis keeps Eigen's checks on in every build and relies on them to fail: a
// failed check throws std::runtime_error("Eigen assertion failed: <expression>"), which the wave import catches.
//
// Every translation unit must see the same eigen_assert in Eigen's inline code: a file that includes Eigen
// without this header fails to compile (see EigenAssertGuard.h) instead of silently getting Eigen's own,
// aborting assertion.
#include <stdexcept>

#define VOXARUM_EIGEN_ASSERT(x) \
    ((x) ? static_cast<void>(0) : throw std::runtime_error("Eigen assertion failed: " #x))
#define eigen_assert(x) VOXARUM_EIGEN_ASSERT(x)

#include <Eigen/Dense>
