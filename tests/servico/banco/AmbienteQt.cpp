#include <memory>

#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// QtSql loads its drivers through the application object, so every test process gets one.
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

testing::Environment* const g_ambiente = testing::AddGlobalTestEnvironment(new TAmbienteQt);

}  // namespace
