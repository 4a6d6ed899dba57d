// One QCoreApplication for the whole test program: QtSql loads its drivers through it, and sockets,
// timers, event loops and queued calls need it. The default locale is C, so number and date texts do
// not follow the machine's settings (a test that needs another one switches it with TLocalTeste).
#include <memory>

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

class TAmbienteQt : public testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char nome[] = "teste";
        static char* argv[] = {nome, nullptr};
        m_aplicacao = std::make_unique<QCoreApplication>(argc, argv);
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override { m_aplicacao.reset(); }

  private:
    std::unique_ptr<QCoreApplication> m_aplicacao;
};

[[maybe_unused]] testing::Environment* const g_ambiente = testing::AddGlobalTestEnvironment(new TAmbienteQt);

}  // namespace
