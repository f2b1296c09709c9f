voxarum_test(test_segment_envelope SOURCES
  QV_View/Controls/Envelopes/SegmentCurveTest.cpp
  QV_View/Controls/Envelopes/SegmentEnvelopeTest.cpp
  QV_View/Controls/Envelopes/SegmentSelectorTest.cpp
  LIBS voxarum_view
)
voxarum_test(test_segment_golden SOURCES
  QV_View/Controls/Envelopes/SegmentGoldenTest.cpp
  LIBS voxarum_golden_images
)
