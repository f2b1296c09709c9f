// Eigen reads this file inside its DenseBase class (the build names it as Eigen's dense-base plug-in for every
// translation unit). It stops any file that includes Eigen without AnalysisEigen.h, which would otherwise get a
// different, aborting eigen_assert in Eigen's inline code than the rest of the program.
#ifndef VOXARUM_EIGEN_ASSERT
#error "Include Eigen through ObjectLibrary/WavetableAnalysis/AnalysisEigen.h"
#endif
