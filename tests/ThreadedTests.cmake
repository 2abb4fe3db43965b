# Read by ctest after the test programs' own lists of cases (a TEST_INCLUDE_FILES
# entry of tests/CMakeLists.txt). The suites below have cases that start a
# thread: a worker, a transfer, an SDK stand-in that calls back from its own
# thread, a local or nginx server, the audio device. Their cases carry the
# label `threads`, and the tsan preset runs only the tests so labelled (whether
# ctest runs a test per case or per suite, cmake/TestGrouping.cmake). Every
# other case is told to stay on one thread, and the test main of a build
# without a sanitizer fails one that starts a thread (tests/support/TestMain.cpp),
# so a suite missing here shows up in the default run.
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
foreach(test IN LISTS engine_tests_TESTS app_tests_TESTS)
  # "Prefix/Suite.Case/Parameter" or "Suite.Case" (one per case), "Prefix/Suite",
  # "Suite" or "Suite#2" (one per suite or chunk of one): the suite.
  string(REGEX REPLACE "^([A-Za-z0-9_]+/)?([A-Za-z0-9_]+)([.#].*)?$" "\\2" suite "${test}")
  list(FIND threadedSuites "${suite}" at)
  if(at GREATER -1)
    set_tests_properties("${test}" PROPERTIES LABELS threads)
  else()
    set_tests_properties("${test}" PROPERTIES ENVIRONMENT ADDONSHELF_TEST_ONE_THREAD=1)
  endif()
endforeach()
