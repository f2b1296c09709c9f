target_sources(${VOXARUM_TARGET} PRIVATE
  ObjectLibrary/QV_UnorderedSpline_CrossfadeMorph.cpp
  ObjectLibrary/QV_UnorderedSpline_MorphHandles.cpp
  ObjectLibrary/QV_UnorderedSpline_MorphMatches.cpp
  ObjectLibrary/QV_UnorderedSpline_Morphing.cpp
  ObjectLibrary/QV_UnorderedSpline_PeaksAndValleys.cpp
)
