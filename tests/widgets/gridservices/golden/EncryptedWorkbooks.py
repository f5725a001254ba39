# Makes xls-encrypted-rc4-libreoffice.xls: LibreOffice 7.4 (python3-uno, soffice headless) saves a
# sheet of "Секрет" and 42 as "MS Excel 97" with the password "secret", which it encrypts with RC4
# (FILEPASS type 1, version 1.1). Run with Debian's python3 in this folder.
import os, subprocess, tempfile, time, uno
from com.sun.star.beans import PropertyValue

def prop(name, value):
    p = PropertyValue()
    p.Name, p.Value = name, value
    return p

profile = tempfile.mkdtemp()
office = subprocess.Popen(['soffice', '--headless', '--norestore', '-env:UserInstallation=file://' + profile,
                           '--accept=socket,host=localhost,port=2099;urp;'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    for _ in range(600):
        try:
            local = uno.getComponentContext()
            resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
            ctx = resolver.resolve('uno:socket,host=localhost,port=2099;urp;StarOffice.ComponentContext')
            break
        except Exception:
            time.sleep(0.5)
    desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
    doc = desktop.loadComponentFromURL('private:factory/scalc', '_blank', 0, (prop('Hidden', True),))
    sheet = doc.Sheets.getByIndex(0)
    sheet.getCellByPosition(0, 0).String = 'Секрет'
    sheet.getCellByPosition(1, 0).Value = 42
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath('xls-encrypted-rc4-libreoffice.xls')),
                   (prop('FilterName', 'MS Excel 97'), prop('Password', 'secret')))
    doc.close(True)
    desktop.terminate()
finally:
    try:
        office.wait(timeout=60)
    except subprocess.TimeoutExpired:
        office.kill()
