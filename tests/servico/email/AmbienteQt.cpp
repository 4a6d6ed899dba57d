#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>

// One QCoreApplication for the whole test program: sockets, timers and queued calls need it.
namespace {

class TAmbienteQt : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "teste";
        static char* argv[] = {nome, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

  private:
    std::unique_ptr<QCoreApplication> m_app;
};

[[maybe_unused]] const auto* const kAmbiente = ::testing::AddGlobalTestEnvironment(new TAmbienteQt);

}  // namespace
