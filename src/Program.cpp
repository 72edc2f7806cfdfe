/*
 * Creates the five forms in order and runs connectDesktop last, once every createForm call has
 * returned.
 */
#include "Program.h"

#include "Desktop.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "Unit4.h"
#include "Unit5.h"

void createForms(platform::Application& app)
{
    app.createForm(Form1);
    app.createForm(Form2);
    app.createForm(Form3);
    app.createForm(Form4);
    app.createForm(Form5);
    connectDesktop(app);
}
