#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef ADDONSHELF_THREAD_PROBE
#include <dlfcn.h>
#include <pthread.h>
#endif

// The tsan preset runs only the tests labelled `threads` (tests/ThreadedTests.cmake).
// ctest tells every other case that it must stay on one thread
// (ADDONSHELF_TEST_ONE_THREAD); in builds without a sanitizer, which has its
// own pthread_create, the probe below sees every thread the process starts, and
// such a case that starts one fails, so that a missing label shows up in the
// default run instead of leaving a thread out of TSan.
namespace {

std::atomic<bool> g_threadStarted{false};

class OneThreadCheck : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { g_threadStarted = false; }

    void OnTestEnd(const testing::TestInfo& test) override
    {
        if (g_threadStarted) {
            std::fprintf(stderr,
                         "%s.%s started a thread but is not labelled `threads`: add its suite to "
                         "tests/ThreadedSuites.cmake, so that TSan runs it\n",
                         test.test_suite_name(), test.name());
            _failed = true;
        }
    }

    bool Failed() const { return _failed; }

private:
    bool _failed = false;
};

}  // namespace

#ifdef ADDONSHELF_THREAD_PROBE
// Stands before the C library's pthread_create for the whole process
// (std::thread, SDL, curl): notes the start and hands over.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = [] {
        Create found = nullptr;
        void* symbol = dlsym(RTLD_NEXT, "pthread_create");
        std::memcpy(&found, &symbol, sizeof found);
        return found;
    }();
    g_threadStarted = true;
    return real(thread, attributes, start, argument);
}
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    OneThreadCheck* check = nullptr;
#ifdef ADDONSHELF_THREAD_PROBE
    if (const char* oneThread = std::getenv("ADDONSHELF_TEST_ONE_THREAD"); oneThread != nullptr && *oneThread == '1') {
        check = new OneThreadCheck;
        testing::UnitTest::GetInstance()->listeners().Append(check);  // owned by the list
    }
#endif
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : (check != nullptr && check->Failed() ? 1 : 0);
}
