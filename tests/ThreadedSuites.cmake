# The test suites whose cases start a thread: a worker, a transfer, an SDK
# stand-in that calls back from its own thread, a local or nginx server, the
# audio device. Read when the tree is configured (tests/CMakeLists.txt: the
# tsan tree builds only the test files that hold one of these suites) and by
# ctest (tests/ThreadedTests.cmake: their cases carry the label `threads`).
set(threadedSuites
  AdsSoakTest AudioTest BannerOnSelectedModPageTest BannerWaterfallTest CancellationTokenTest CatalogueKillTest
  CataloguePictureFailure CataloguePicturesTest
  ContentTest EventTest FileLoaderFaultMatrix FileLoaderTest FullScreenWaterfallTest HashPipelineTest
  LifetimeFaultsTest LoadModPageOpenTest LoadModPageTest LogTest MainThreadExecutorTest MainThreadPoster
  MainThreadPosterTest NativeAdsTest NetworkBTest PagesAboveTheBannerTest PortraitLayoutTest RemoteFileAddress
  RemoteFileDamaged RemoteFileLoaderTest RemoteFileNginxTest RemoteFileRetryAfter SdkDispatcherTest SerialWorker SettingsPageScrollTest
  TextScaleWalkTest TransferWorker UnitsOnSdkThreadsTest WebCatalogueFailure WebCatalogueTest WebRequestBadSource
  WebRequestRawLoaderFailure WebRequestRawLoaderTest WebRequestRemote WebRequestTest WindowSizeWalkTest
  ModDescriptionScrollTest ReducedMotionRunTest)
