// One QCoreApplication for the whole test program: the listener's event loops, sockets and timers need it.
#include <memory>

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

class TAmbienteQt : public testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "teste_remoto";
        static char* argv[] = {nome, nullptr};
        m_app = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

  private:
    std::unique_ptr<QCoreApplication> m_app;
};

[[maybe_unused]] testing::Environment* const g_ambiente = testing::AddGlobalTestEnvironment(new TAmbienteQt);

}  // namespace
